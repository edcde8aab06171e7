-- Stores a semester under the label p_label: its rooms with their data,
-- the periods, and the used cells.  A label that already names a stored
-- semester is refused: the semester stored under it was moved or emptied
-- when it was stored, so its store is the only copy left, and storing
-- again under that label would replace it with other data.
--
-- Mode 0, the semester rollover: stores this semester (0), then makes the
-- next semester (1) this semester: its rooms, restrictions, arrangement,
-- week count and first day move to semester 0 under the same per-semester
-- ids, and semester 1 is left without rooms (the office enables them again
-- and sets its dates).
-- Mode 2, the vacation: stores the vacation (2), then empties its cells
-- (free, or closed for restricted rooms); its rooms stay enabled.
create function room_data_backup(p_label varchar, p_mode integer)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_label varchar := btrim(coalesce(p_label, ''));
    v_xueqi integer;
begin
    if v_label = '' then
        raise exception '必须指定学期名称' using errcode = '22023';
    end if;
    if char_length(v_label) > 50 then
        raise exception '学期名称太长(最多50个字符): %', left(v_label, 40) using errcode = '22001';
    end if;
    v_xueqi := case p_mode when 0 then 0 when 2 then 2 end;
    if v_xueqi is null then
        raise exception '数据转换方式必须是0(学期转换)或2(假期)，收到%', p_mode using errcode = '22023';
    end if;

    if exists (select 1 from room_jieci_backup b where b.jb_xueqi = v_label)
       or exists (select 1 from room_backup b where b.xueqi = v_label) then
        raise exception '已经有名为“%”的历史数据，请换一个学期名称', v_label using errcode = '23505';
    end if;

    -- The rows of the semesters this transfer moves or empties are locked
    -- first: a lending under way (which holds its room's row, see
    -- tess_lock_room) is waited for and stored with its semester, and a
    -- lending that comes later waits for the transfer and is then refused
    -- (the room left the semester) or lands in the emptied semester.  No
    -- cell is ever made for a room the transfer removes.
    perform 1
       from room_xueqi x
      where x.room_xueqi = v_xueqi or (p_mode = 0 and x.room_xueqi = 1)
      order by x.id
        for update;

    insert into room_backup (xueqi, id, croomid, building, louname, room, roomname, zws, zkrs, use_sm, limit_sm)
    select v_label, v.id, v.croomid, v.building, v.louname, v.room, v.roomname, v.zws, v.zkrs,
           v.use_sm, v.limit_sm
      from view_tessarium v
     where v.room_xueqi = v_xueqi;

    insert into room_jieci_backup (jb_xueqi, jieciid, jieci, showorder)
    select v_label, j.jieciid, j.jieci, j.showorder from room_jieci j;

    insert into room_ap_backup (xueqi, ap_roomid, ap_dateid, ap_jiecidm, ap_user)
    select v_label, a.ap_roomid, a.ap_dateid, a.ap_jiecidm, a.ap_user
      from room_xueqi x
      join room_ap a on a.ap_roomid = x.id
     where x.room_xueqi = v_xueqi
       and a.ap_dateid between 11 and tess_weekcount(v_xueqi) * 10 + 7
       -- a used cell, tested so that the copy reads this semester's rooms
       -- by the key: the index of used cells by day would read those of
       -- every semester and, after a mass change, visit the table for each
       and char_length(a.ap_user) > 0;

    if p_mode = 0 then
        -- The summary's usage rows of the semester go in one statement;
        -- the trigger on the cells then finds nothing left to rewrite.
        delete from room_ap_usage u using room_xueqi x where x.id = u.ap_roomid and x.room_xueqi = 0;
        -- Removing the rooms removes their cells: the trigger on room_xueqi
        -- deletes the cells of all the removed rooms in one statement,
        -- reading the timetable once.  (Deleting the cells first would leave
        -- that statement to step over every deleted cell again.)
        delete from room_xueqi x where x.room_xueqi = 0;
        update room_xueqi x set room_xueqi = 0 where x.room_xueqi = 1;
        update configer c
           set xueqi_weekcount = n.xueqi_weekcount, xueqi_startday = n.xueqi_startday
          from configer n
         where c.xueqi = 0 and n.xueqi = 1;
    else
        update room_ap a
           set ap_user = tess_empty_state(x.limit_xz)
          from room_xueqi x
         where x.id = a.ap_roomid and x.room_xueqi = 2
           and a.ap_user <> tess_empty_state(x.limit_xz);
    end if;
end
$$;
