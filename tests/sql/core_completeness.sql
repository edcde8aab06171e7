-- room_ap_check counts the missing cells of a semester; room_ap_makeup
-- adds them without touching existing cells, closed for restricted rooms,
-- and removes cells that belong to no room.
begin;
select plan(11);
\ir fixtures/campus.sql

select is(room_ap_check(0), 0, 'a completed semester has no missing cell');
select is(room_ap_check(2), 0, 'a semester without rooms has no missing cell');

select results_eq($$ select ap_roomid, min(ap_user)::text collate "default", max(ap_user)::text collate "default"
                       from room_ap where ap_roomid in (11, 14) group by ap_roomid order by 1 $$,
                  $$ values (11, '', ''), (14, '禁用', '禁用') $$,
                  'new cells are free, a restricted room''s are closed');

-- Lend a cell, then make the semester longer and add a period: the check
-- counts exactly the new cells and the makeup keeps the lending.
select room_ap_update('数学系', 11, 32, '1');
update configer set xueqi_weekcount = 20 where xueqi = 0;
insert into room_jieci (jieciid, jieci, showorder) values (99, '第十二节', 99);
select is(room_ap_check(0),
          4 * 20 * 7 * (select count(*)::int from room_jieci) - 4 * 18 * 7 * ((select count(*)::int from room_jieci) - 1),
          'the check counts the cells of the new weeks and the new period');
select lives_ok('select room_ap_makeup(0)', 'the makeup runs on a partly filled semester');
select is(room_ap_check(0), 0, 'after the makeup the semester is complete');
select is((select ap_user::text from room_ap where ap_roomid = 11 and ap_dateid = 32 and ap_jiecidm = 1),
          '数学系', 'the makeup keeps existing cells');
select is((select ap_user::text from room_ap where ap_roomid = 14 and ap_dateid = 197 and ap_jiecidm = 99),
          '禁用', 'cells added to a restricted room are closed');

-- Cells beyond a shortened week count do not make the semester incomplete.
update configer set xueqi_weekcount = 10 where xueqi = 0;
select is(room_ap_check(0), 0, 'cells beyond the week count are not counted');

-- Cells whose room left every semester by a path around the removal
-- (here a plain insert) are counted, and the makeup removes them.
insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user) values (999, 11, 1, '旧'), (999, 12, 1, '');
select is(room_ap_check(0), 2, 'cells that belong to no room are counted');
select room_ap_makeup(0);
select is(room_ap_check(0), 0, 'the makeup removes them');

select * from finish();
rollback;
