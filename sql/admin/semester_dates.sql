-- Changing a semester's first day or week count while it holds
-- arrangements.  The timetable names days by (week, weekday) counted from
-- the first day, so a new first day would silently move every arrangement
-- to other calendar dates.  Instead the arrangements move with it: by the
-- whole weeks the first day moved, in the opposite direction, so that each
-- stays on its calendar date.  Arrangements that would then lie outside the
-- semester's weeks are refused, listed, until the office deals with them.
--
-- "Arrangements" are the cells that hold a user; closed slots of restricted
-- rooms move along with them but never hold a change up (a closed slot
-- that leaves the semester is simply dropped).

-- What a change of semester p_xueqi's dates to first day p_startday and
-- p_weekcount weeks would do: the number of arrangements the semester
-- holds, the weeks they move (positive: to later week numbers), how many
-- would leave the semester and up to three of those, described.
create function semester_move_check(p_xueqi integer, p_startday date, p_weekcount integer)
returns table (arrangements integer, weeks integer, outside integer, examples varchar)
language plpgsql
stable
security definer
set search_path = public, pg_temp
as $$
declare
    v_old   date;
    v_days  integer;
    v_shift integer;
begin
    select c.xueqi_startday into v_old from configer c where c.xueqi = p_xueqi;
    if not found then
        raise exception '没有这个学期: %', p_xueqi using errcode = '22023';
    end if;
    if p_startday is null then
        raise exception '%的第一天不能为空', tess_semester_name(p_xueqi) using errcode = '22023';
    end if;
    if p_weekcount is null or p_weekcount not between 0 and 53 then
        raise exception '%的周数必须在0到53之间(收到%)', tess_semester_name(p_xueqi), p_weekcount
            using errcode = '22023';
    end if;
    v_days := v_old - p_startday;
    v_shift := v_days / 7;
    select count(*)::integer into arrangements
      from room_ap a
      join room_xueqi x on x.id = a.ap_roomid
     where x.room_xueqi = p_xueqi and a.ap_user not in ('', '禁用');
    if v_days % 7 <> 0 and arrangements > 0 then
        raise exception '%已有安排，第一天只能按整周移动(从%到%)', tess_semester_name(p_xueqi),
            to_char(v_old, 'YYYY"年"MM"月"DD"日"'), to_char(p_startday, 'YYYY"年"MM"月"DD"日"')
            using errcode = '22023';
    end if;
    -- Without arrangements a first day may move by any number of days;
    -- only whole weeks move the closed slots.
    v_shift := case when v_days % 7 = 0 then v_shift else 0 end;
    weeks := v_shift;
    with gone as (
        select a.ap_roomid, a.ap_dateid, a.ap_jiecidm
          from room_ap a
          join room_xueqi x on x.id = a.ap_roomid
         where x.room_xueqi = p_xueqi and a.ap_user not in ('', '禁用')
           and (a.ap_dateid / 10 + v_shift < 1 or a.ap_dateid / 10 + v_shift > p_weekcount)
    )
    select count(*)::integer,
           (select string_agg(e.what, '；')
              from (select tess_cell_name(g.ap_roomid, g.ap_dateid, g.ap_jiecidm)
                           || '(' || (select a.ap_user from room_ap a
                                       where a.ap_roomid = g.ap_roomid and a.ap_dateid = g.ap_dateid
                                         and a.ap_jiecidm = g.ap_jiecidm) || ')' as what
                      from gone g
                     order by g.ap_dateid, g.ap_roomid, g.ap_jiecidm
                     limit 3) e)::varchar
      into outside, examples
      from gone;
    return next;
end
$$;

-- Moves the cells of semester p_xueqi for its new first day p_startday and
-- week count p_weekcount (see above), before the program writes the new
-- dates into configer in the same transaction.  Refuses, naming the first
-- few, when arrangements would leave the semester, and when the first day
-- moves by days that are not whole weeks while the semester holds
-- arrangements.  The semester's dates row stays locked until the
-- transaction ends, so two such changes never cross.  Returns the number
-- of arrangements moved.
create function semester_move(p_xueqi integer, p_startday date, p_weekcount integer)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_check record;
    v_r     integer[];
    v_d     integer[];
    v_j     integer[];
    v_u     varchar[];
begin
    perform 1 from configer c where c.xueqi = p_xueqi for update;
    -- The semester's rooms locked against every other writer of their cells
    -- (they take key share locks) before anything is counted or read, so
    -- that no lending saved meanwhile is left behind on its old week.
    perform 1 from room_xueqi x where x.room_xueqi = p_xueqi order by x.id for update;
    select * into v_check from semester_move_check(p_xueqi, p_startday, p_weekcount);
    if v_check.outside > 0 then
        raise exception '有%个安排会落到%的周数之外，请先处理：%', v_check.outside,
            tess_semester_name(p_xueqi), v_check.examples using errcode = '22023';
    end if;
    if v_check.weeks = 0 then
        return 0;
    end if;

    -- Every cell that is not in its empty state, with its new day.
    select array_agg(a.ap_roomid), array_agg(a.ap_dateid + 10 * v_check.weeks), array_agg(a.ap_jiecidm),
           array_agg(a.ap_user)
      into v_r, v_d, v_j, v_u
      from room_ap a
      join room_xueqi x on x.id = a.ap_roomid
     where x.room_xueqi = p_xueqi and a.ap_user <> tess_empty_state(x.limit_xz);

    update room_ap a
       set ap_user = tess_empty_state(x.limit_xz)
      from room_xueqi x
     where x.id = a.ap_roomid and x.room_xueqi = p_xueqi
       and a.ap_user <> tess_empty_state(x.limit_xz);

    insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
    select m.r, m.d, m.j, m.u
      from unnest(v_r, v_d, v_j, v_u) as m(r, d, j, u)
     where m.d / 10 between 1 and p_weekcount
    on conflict (ap_roomid, ap_dateid, ap_jiecidm) do update set ap_user = excluded.ap_user;
    return v_check.arrangements;
end
$$;
