-- Base data of a new database: the three semesters, the periods of a
-- school day, the use types and the restriction codes.  No rooms.

-- The office sets the real dates and week counts on the settings page.
insert into configer (xueqi, xueqi_weekcount, xueqi_startday) values
    (0, 18, date '2026-09-07'),
    (1, 18, date '2027-03-01'),
    (2, 8,  date '2027-07-12');

insert into room_jieci (jieciid, jieci, showorder, jieci_bz, colwid) values
    (1,  '第一节',   1,  '上午', 1),
    (2,  '第二节',   2,  '上午', 1),
    (3,  '第三节',   3,  '上午', 1),
    (4,  '第四节',   4,  '上午', 1),
    (5,  '第五节',   5,  '下午', 1),
    (6,  '第六节',   6,  '下午', 1),
    (7,  '第七节',   7,  '下午', 1),
    (8,  '第八节',   8,  '下午', 1),
    (9,  '第九节',   9,  '晚上', 1),
    (10, '第十节',   10, '晚上', 1),
    (11, '第十一节', 11, '晚上', 1);

-- Use types.  0 is the ordinary type (shown as "普通"); the type named
-- "考试" makes the searches compare head counts with the exam places.
insert into room_bz (bzdm, bzsm) values
    (0, ''),
    (1, '多媒体'),
    (2, '考试'),
    (3, '实验室'),
    (4, '语音室');

-- Restriction codes.  1000 unrestricted (empty name); a restricted room
-- may be lent only in the slots the office opened for it; rooms with 2000
-- are never offered by the fill page.
insert into room_bz (bzdm, bzsm) values
    (1000, ''),
    (1001, '限制借用'),
    (2000, '不外借');

insert into tessarium_role (rolname) values ('查看'), ('管理'), ('超级管理员');

-- Clock times of the periods of a new database (the office changes them in
-- the period configuration).
update room_jieci j
   set starttime = t.s::time, endtime = t.e::time
  from (values (1, '08:00', '08:45'), (2, '08:55', '09:40'), (3, '10:00', '10:45'), (4, '10:55', '11:40'),
               (5, '14:00', '14:45'), (6, '14:55', '15:40'), (7, '16:00', '16:45'), (8, '16:55', '17:40'),
               (9, '19:00', '19:45'), (10, '19:55', '20:40'), (11, '20:50', '21:35')) as t(id, s, e)
 where j.jieciid = t.id;
