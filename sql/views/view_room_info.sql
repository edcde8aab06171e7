-- All rooms, also those whose building or use type is missing.
create view view_room_info as
select coalesce(b.louname, '')::varchar(30) collate "zh-x-icu" as louname,
       r.room,
       r.zws,
       r.zkrs,
       coalesce(u.bzsm, '')::varchar(60) as use_sm,
       r.roomid,
       r.building as room_building,
       r.use_xz,
       (coalesce(b.louname, '') || r.room)::varchar(255) collate "zh-x-icu" as roomname
  from room r
  left join building b on b.building = r.building
  left join room_bz u on u.bzdm = r.use_xz;
