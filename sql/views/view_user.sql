-- The distinct user texts of each semester's timetable (free and closed
-- cells left out), the choices of the summary's filter.
create view view_user as
select distinct a.ap_user, x.room_xueqi as xueqi
  from room_ap a
  join room_xueqi x on x.id = a.ap_roomid
 where a.ap_user <> '' and a.ap_user <> '禁用';
