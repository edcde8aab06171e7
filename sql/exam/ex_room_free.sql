-- Free rooms for the displaced arrangements of an exam.  A room qualifies
-- when it is enabled in the semester, stands in one of the target
-- buildings, is not an exam room, and its cell is free ('', so neither
-- used nor closed).  The text carries "|" right after the room name, as
-- the exchange page cuts the name there: 二教201|60.

-- Rooms free in one exam period: the choices of that period's column.
create function ex_room_single_free(p_jieciid     integer,
                                    p_weekday     integer,
                                    p_week        integer,
                                    p_xueqi       integer,
                                    p_buildings   varchar,
                                    p_examroomids varchar)
returns table (roomtext varchar, id integer)
language plpgsql
stable
as $$
#variable_conflict use_column
declare
    v_day integer := ex_day_id(p_weekday, p_week, p_xueqi);
begin
    return query
    select (v.roomname || '|' || v.zws)::varchar, v.id::integer
      from view_tessarium v
      join room_ap a
        on a.ap_roomid = v.id and a.ap_dateid = v_day and a.ap_jiecidm = p_jieciid
     where v.room_xueqi = p_xueqi
       and v.building = any (tess_int_list(p_buildings))
       and v.id <> all (tess_int_list(p_examroomids))
       and a.ap_user = ''
     order by v.roomname, v.id;
end
$$;

-- Rooms free in every exam period: the candidates of the automatic
-- proposal, largest first (capacity = seats).  p_count, the number of
-- periods the program counted, is implied by the period list itself.
create function ex_room_free(p_count       integer,
                             p_examroomids varchar,
                             p_jieciids    varchar,
                             p_buildings   varchar,
                             p_weekday     integer,
                             p_week        integer,
                             p_xueqi       integer)
returns table (capacity integer, roomtext varchar, id integer)
language plpgsql
stable
as $$
#variable_conflict use_column
declare
    v_day     integer := ex_day_id(p_weekday, p_week, p_xueqi);
    v_periods integer[] := array(select distinct unnest(tess_period_list(p_jieciids)));
begin
    if cardinality(v_periods) = 0 then
        return;
    end if;
    return query
    select v.zws::integer, (v.roomname || '|' || v.zws)::varchar, v.id::integer
      from view_tessarium v
     where v.room_xueqi = p_xueqi
       and v.building = any (tess_int_list(p_buildings))
       and v.id <> all (tess_int_list(p_examroomids))
       and (select count(*)
              from room_ap a
             where a.ap_roomid = v.id and a.ap_dateid = v_day
               and a.ap_jiecidm = any (v_periods) and a.ap_user = '') = cardinality(v_periods)
     order by v.zws desc, v.roomname, v.id;
end
$$;
