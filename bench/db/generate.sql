-- Generates a large campus for the database benchmark, into a database
-- freshly built from sql/load.sql.  psql variables:
--   buildings     number of buildings (20 for the full size)
--   per_building  rooms per building (40)
-- All three semesters get 20 weeks and every room; there are 13 periods;
-- about 60% of the cells are used, by courses that repeat every week of
-- the term (weeks 1-18) on the same weekday and period.  5% of the rooms
-- are restricted.
\set ON_ERROR_STOP 1
set client_min_messages = warning;

update configer set xueqi_weekcount = 20;
select room_jieci_update(3, 0, '第十二节', 12, '晚上', 1);
select room_jieci_update(3, 0, '第十三节', 13, '晚上', 1);

select building_update(3, 0, lpad(b::text, 2, '0') || '号楼') from generate_series(1, :buildings) b;
select room_update(0, b, (r % 5), (100 * (1 + r / 10) + r % 10)::varchar, 30 + 10 * (r * 7 % 22), 15 + 5 * (r * 7 % 22))
  from generate_series(1, :buildings) b, generate_series(0, :per_building - 1) r;

insert into room_xueqi(room_xueqi,croomid) select 0,roomid from room where roomid not in ( select croomid from room_xueqi where room_xueqi=0) ;
update room_xueqi set limit_xz = 1001 where room_xueqi = 0 and croomid % 20 = 7;
insert into room_xueqi(room_xueqi,croomid) select 1,croomid from room_xueqi where room_xueqi=0 and croomid not in ( select croomid from room_xueqi where room_xueqi=1);
insert into room_xueqi(room_xueqi,croomid) select 2,croomid from room_xueqi where room_xueqi=1 and croomid not in ( select croomid from room_xueqi where room_xueqi=2);

-- The summary's usage rows are built once at the end, in one pass, rather
-- than by the triggers at every bulk statement.
alter table room_ap disable trigger room_ap_usage_insert, disable trigger room_ap_usage_update;
select room_ap_makeup(0);
select room_ap_makeup(1);
select room_ap_makeup(2);

-- A (room, weekday, period) holds a course with probability 2/3, in weeks
-- 1-18 of 20: 60% of the cells.
update room_ap a
   set ap_user = (array['数学系','物理系','化学系','计算机系','经济系','外语系'])[1 + h % 6]
                 || '课程' || (h % 997)
  from (select x.id, d, j.jieciid, abs(hashint8((x.id::bigint * 10 + d) * 100 + j.jieciid)) as h
          from room_xueqi x, generate_series(1, 7) d, room_jieci j) c
 where a.ap_roomid = c.id and a.ap_dateid % 10 = c.d and a.ap_jiecidm = c.jieciid
   and c.h % 3 <> 0 and a.ap_dateid / 10 <= 18 and a.ap_user = '';

alter table room_ap enable trigger room_ap_usage_insert, enable trigger room_ap_usage_update;
select room_ap_usage_rebuild();

vacuum analyze;
