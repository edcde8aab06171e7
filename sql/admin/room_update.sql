-- Adds or changes a room (rooms grid).  p_roomid 0 adds a room; a room
-- number the building already has is refused with the room's name, for a
-- new room as for a changed one (the rooms grid reloads after a save, so a
-- saved room is sent with its own id).  The room's name follows from the
-- building name and the number.
-- Runs as its owner: the rooms table is written only through here.
create function room_update(p_roomid   integer,
                            p_building integer,
                            p_use_xz   integer,
                            p_room     varchar,
                            p_zws      integer,
                            p_zkrs     integer)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_room  varchar := btrim(coalesce(p_room, ''));
    v_id    integer;
    v_other integer;
begin
    if not exists (select 1 from building b where b.building = p_building and b.building > 0) then
        raise exception '请为教室选择一个教学楼' using errcode = '22023';
    end if;
    if not exists (select 1 from room_bz z where z.bzdm = p_use_xz and z.bzdm between 0 and 999) then
        raise exception '没有这个教室使用性质(代码%)', p_use_xz using errcode = '22023';
    end if;
    if v_room = '' then
        raise exception '房号不能为空' using errcode = '22023';
    end if;
    perform admin_check_name_chars(v_room, '房号');
    perform tess_check_width(v_room, 29, '房号');
    if p_zws is null or p_zws < 0 or p_zkrs is null or p_zkrs < 0 then
        raise exception '座数和考数必须是不小于0的整数' using errcode = '22023';
    end if;

    select r.roomid into v_other
      from room r
     where r.building = p_building and r.room = v_room;

    if v_other is not null and v_other <> coalesce(p_roomid, 0) then
        raise exception '教室“%”已经存在，同一教学楼中的房号不能重复',
            (select b.louname from building b where b.building = p_building) || v_room
            using errcode = '23505';
    end if;

    if coalesce(p_roomid, 0) = 0 then
        insert into room (building, room, zws, zkrs, use_xz)
        values (p_building, v_room, p_zws, p_zkrs, p_use_xz)
        returning roomid into v_id;
        return v_id;
    end if;
    v_id := p_roomid;

    update room
       set building = p_building, room = v_room, zws = p_zws, zkrs = p_zkrs, use_xz = p_use_xz
     where roomid = v_id;
    if not found then
        raise exception '没有这个教室(编号%)', p_roomid using errcode = '22023';
    end if;
    return v_id;
end
$$;
