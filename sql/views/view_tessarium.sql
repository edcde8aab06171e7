-- Rooms enabled per semester with their data.  roomname is the building
-- name immediately followed by the room number; limit_sm is empty exactly
-- for unrestricted rooms (code 1000 has an empty name).
create view view_tessarium as
select (b.louname || r.room)::varchar(255) collate "zh-x-icu" as roomname,
       r.zws,
       r.zkrs,
       coalesce(u.bzsm, '')::varchar(60) as use_sm,
       coalesce(l.bzsm, '')::varchar(60) as limit_sm,
       x.id,
       x.croomid,
       x.limit_xz,
       r.building,
       b.louname,
       r.room,
       x.room_xueqi,
       r.use_xz
  from room_xueqi x
  join room r on r.roomid = x.croomid
  join building b on b.building = r.building
  left join room_bz u on u.bzdm = r.use_xz
  left join room_bz l on l.bzdm = x.limit_xz;
