-- Timetable cells with their semester, week, weekday and period order.
create view view_room_ap as
select a.ap_roomid,
       x.room_xueqi as xueqi,
       a.ap_dateid / 10 as week,
       a.ap_dateid % 10 as day,
       j.showorder,
       a.ap_jiecidm,
       a.ap_dateid,
       a.ap_user
  from room_ap a
  join room_xueqi x on x.id = a.ap_roomid
  join room_jieci j on j.jieciid = a.ap_jiecidm;
