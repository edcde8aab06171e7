-- Moves (or suspends) one arrangement that an exam displaces.
--
-- p_room         the exam room that held the arrangement (its name)
-- p_arrangement  the arrangement's user text
-- p_target       the target room's name as the wizard shows it
-- p_jieciids     the periods it moves in, or the word 停课
-- p_jiecinames   the names of those periods
-- p_targetid     the target's per-semester id, 0 when there is none
--
-- With a target, the arrangement is written into the target's cells of the
-- exam day and those periods, and a "调课" history entry names the move.
-- A target cell that meanwhile holds another user text or is closed is
-- never overwritten: the call fails, naming room, day and period, and
-- writes nothing.  Without a target only a "停课" entry is written.  The
-- exam room's own cells are left to ex_room_fill, which runs afterwards.
create function ex_room_exchange(p_room        varchar,
                                 p_arrangement varchar,
                                 p_target      varchar,
                                 p_jieciids    varchar,
                                 p_jiecinames  varchar,
                                 p_weekday     integer,
                                 p_week        integer,
                                 p_xueqi       integer,
                                 p_targetid    integer)
returns integer
language plpgsql
as $$
declare
    v_day      integer := ex_day_id(p_weekday, p_week, p_xueqi);
    v_daytext  varchar := ex_day_text(p_weekday, p_week, p_xueqi);
    v_periods  integer[];
    v_target   varchar;
    v_taken    record;
begin
    if coalesce(p_arrangement, '') = '' then
        raise exception '没有要调换的安排' using errcode = '22023';
    end if;

    if coalesce(p_targetid, 0) = 0 or btrim(coalesce(p_jieciids, '')) = '停课' then
        perform tessarium_lend_history_update(
            3, left(p_arrangement || '|' || coalesce(p_room, ''), 255)::varchar,
            v_daytext, left(coalesce(p_jiecinames, ''), 255)::varchar, '停课'::varchar);
        return 0;
    end if;

    select v.roomname into v_target
      from view_tessarium v
     where v.id = p_targetid and v.room_xueqi = p_xueqi;
    if not found then
        raise exception '调换的目标教室(编号%)不在这个学期中', p_targetid using errcode = '22023';
    end if;
    perform tess_check_width(p_arrangement, 254, '安排');
    v_periods := ex_id_list(p_jieciids);
    if cardinality(v_periods) = 0 then
        raise exception '没有给出调换的节次' using errcode = '22023';
    end if;

    -- Lock the target cells, then refuse when one was taken meanwhile.
    perform 1 from room_ap a
     where a.ap_roomid = p_targetid and a.ap_dateid = v_day
       and a.ap_jiecidm = any (v_periods)
       for update;
    select j.jieci, a.ap_user into v_taken
      from room_ap a
      join room_jieci j on j.jieciid = a.ap_jiecidm
     where a.ap_roomid = p_targetid and a.ap_dateid = v_day
       and a.ap_jiecidm = any (v_periods)
       and a.ap_user <> '' and a.ap_user <> p_arrangement
     order by j.showorder
     limit 1;
    if found then
        raise exception '%', format('%s第%s周星期%s%s已被“%s”占用，不能调课', v_target,
                p_week, p_weekday, v_taken.jieci, v_taken.ap_user)
            using errcode = 'TS001';
    end if;

    insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
    select distinct p_targetid, v_day, j, p_arrangement
      from unnest(v_periods) j
    on conflict (ap_roomid, ap_dateid, ap_jiecidm)
    do update set ap_user = excluded.ap_user;

    perform tessarium_lend_history_update(
        3, left(p_arrangement || '|' || coalesce(p_room, '') || '->' || v_target, 255)::varchar,
        v_daytext, left(coalesce(p_jiecinames, ''), 255)::varchar, '调课'::varchar);
    return 0;
end
$$;
