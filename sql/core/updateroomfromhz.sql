-- Writes one entry of an edited usage string back into the timetable: the
-- user text p_user into the cell of room p_roomid (per-semester id), period
-- p_jiecidm and weekday p_day in every week of p_weeks (single week
-- numbers, comma-separated).  Items that are not a week of the semester
-- (empty, 0, negative, beyond the week count) are ignored; duplicates are
-- harmless.  The text is stored as given; an all-blank text, or the
-- reserved word "退还" (return) as in the other writers, frees the cell.
-- A text holding any of ' | , ( ) is refused.
create function updateroomfromhz(p_roomid integer, p_jiecidm integer, p_day integer,
                                 p_user varchar, p_weeks varchar)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_user    varchar := case when btrim(coalesce(p_user, '')) in ('', '退还') then '' else p_user end;
    v_jiecis  integer[] := tess_period_list(p_jiecidm::varchar);
    v_dateids integer[];
begin
    perform tess_check_user_text(v_user);
    -- The characters that separate the parts of usage strings, room lists
    -- and notices cannot be part of a user text: a stored one would split
    -- the entry wherever the text is read back.
    if v_user ~ '[''|,()]' then
        raise exception '使用者中不能输入如下字符: '',|()即眼号,分割号,逗号或者括号 '
            using errcode = '22023';
    end if;
    if p_day is null or p_day not between 1 and 7 then
        raise exception '星期必须在1到7之间(收到%)', p_day using errcode = '22023';
    end if;
    select array_agg(distinct w * 10 + p_day)
      into v_dateids
      from unnest(tess_int_list(p_weeks)) as w
     where w between 1 and tess_weekcount(tess_lock_room(p_roomid));
    if v_dateids is null then
        return;
    end if;
    perform tess_ensure_cells(p_roomid, v_dateids, v_jiecis);
    update room_ap a
       set ap_user = v_user
     where a.ap_roomid = p_roomid
       and a.ap_dateid = any (v_dateids)
       and a.ap_jiecidm = p_jiecidm
       and a.ap_user <> v_user;
end
$$;
