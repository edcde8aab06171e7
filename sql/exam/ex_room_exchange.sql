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
-- A target cell that meanwhile holds another user text (TS001) or is
-- closed (TS002) is never overwritten: the call fails, naming room, day
-- and period, and writes nothing.  Without a target only a "停课" entry is written.  The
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
security definer
set search_path = public, pg_temp
as $$
declare
    v_day      integer := ex_day_id(p_weekday, p_week, p_xueqi);
    v_daytext  varchar := ex_day_text(p_weekday, p_week, p_xueqi);
    v_periods  integer[];
    v_target   varchar;
begin
    if coalesce(p_arrangement, '') = '' then
        raise exception '没有要调换的安排' using errcode = '22023';
    end if;

    if coalesce(p_targetid, 0) = 0 or btrim(coalesce(p_jieciids, '')) = '停课' then
        perform tessarium_lend_history_update(
            3, (p_arrangement || '|' || coalesce(p_room, ''))::varchar,
            v_daytext, coalesce(p_jiecinames, '')::varchar, '停课'::varchar);
        return 0;
    end if;

    perform tess_lock_room(p_targetid, p_xueqi);
    select v.roomname into v_target
      from view_tessarium v
     where v.id = p_targetid and v.room_xueqi = p_xueqi;
    if not found then
        raise exception '调换的目标教室(编号%)不在这个学期中', p_targetid using errcode = '22023';
    end if;
    perform tess_check_user_text(p_arrangement);
    v_periods := tess_period_list(p_jieciids);
    if cardinality(v_periods) = 0 then
        raise exception '没有给出调换的节次' using errcode = '22023';
    end if;

    -- The target cells must be free (or already hold the arrangement).
    perform tess_claim_cells(p_targetid, v_day, v_periods, p_arrangement, '调课');

    perform tessarium_lend_history_update(
        3, (p_arrangement || '|' || coalesce(p_room, '') || '->' || v_target)::varchar,
        v_daytext, coalesce(p_jiecinames, '')::varchar, '调课'::varchar);
    return 0;
end
$$;
