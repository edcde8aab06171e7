-- Opens (mode 1) or closes (mode 0) time slots of a restricted room: on one
-- weekday of the weeks p_start..p_end, in the given periods.  Opening
-- turns closed cells ("禁用") free, closing turns free cells closed; cells
-- in use keep their user.  Cells of the range that do not exist yet (a room
-- enabled by the room maintenance's "初始化" gets its cells only from
-- room_ap_makeup) are created first, so that the change is not lost when
-- the timetable is completed later.
create function room_limit(p_id       integer,
                           p_mode     integer,
                           p_weekday  integer,
                           p_start    integer,
                           p_end      integer,
                           p_jieciids varchar)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_periods integer[] := tess_period_list(p_jieciids);
begin
    if p_mode not in (0, 1) then
        raise exception '无效的操作: %', p_mode using errcode = '22023';
    end if;
    if p_weekday is null or p_weekday not between 1 and 7 then
        raise exception '星期几必须在1到7之间: %', p_weekday using errcode = '22023';
    end if;
    if not exists (select 1 from room_xueqi x where x.id = p_id) then
        raise exception '没有这个教室(编号%)', p_id using errcode = '22023';
    end if;
    perform tess_check_weeks(p_start, p_end, tess_weekcount(tess_room_semester(p_id)));

    perform tess_ensure_cells(p_id,
        array(select distinct t.dateid
                from tess_target_cells(p_weekday, p_start, p_end, v_periods, 0,
                                       tess_weekcount(tess_room_semester(p_id))) t),
        v_periods);

    update room_ap
       set ap_user = case when p_mode = 1 then '' else '禁用' end
     where ap_roomid = p_id
       and ap_dateid between p_start * 10 + p_weekday and p_end * 10 + p_weekday
       and ap_dateid % 10 = p_weekday
       and ap_jiecidm = any (v_periods)
       and ap_user = case when p_mode = 1 then '禁用' else '' end;
    return 0;
end
$$;
