-- Puts the exam into its rooms: every chosen period of the exam day of
-- every exam room (per-semester ids) gets the exam's user text, whatever
-- the cell held, a closed slot ("禁用") included: choosing a restricted
-- room for an exam opens it for the exam's periods only.  The history
-- entries are written by the program, one per building.
create function ex_room_fill(p_roomids  varchar,
                             p_jieciids varchar,
                             p_user     varchar,
                             p_weekday  integer,
                             p_week     integer,
                             p_xueqi    integer)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_day     integer := ex_day_id(p_weekday, p_week, p_xueqi);
    v_rooms   integer[] := tess_int_list(p_roomids);
    v_periods integer[] := tess_period_list(p_jieciids);
begin
    if coalesce(btrim(p_user), '') = '' then
        raise exception '考试的使用者不能为空' using errcode = '22023';
    end if;
    perform tess_check_lender_text(p_user);
    if cardinality(v_rooms) = 0 then
        raise exception '考场列表“%”是空的或无法识别', coalesce(p_roomids, '') using errcode = '22023';
    end if;

    -- Every room must still be in the semester; locked in id order, so
    -- that a transfer cannot remove one before the exam is committed.
    perform tess_lock_room(r, p_xueqi) from (select distinct r from unnest(v_rooms) r order by r) s;

    insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
    select distinct r, v_day, j, p_user
      from unnest(v_rooms) r, unnest(v_periods) j
    on conflict (ap_roomid, ap_dateid, ap_jiecidm)
    do update set ap_user = excluded.ap_user;
    return 0;
end
$$;
