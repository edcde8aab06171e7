-- The usage rows kept by the triggers on room_ap: after every kind of
-- write, room_ap_hz (which reads them) gives exactly the rows that
-- tess_usage_summary(null, ...) computes from the cells, for every
-- semester, several first weeks, period lists and building lists.
begin;
select plan(15);
\ir fixtures/campus.sql
update configer set xueqi_weekcount = 18 where xueqi = 2;
insert into room_xueqi (id, room_xueqi, croomid, limit_xz) values (31, 2, 1, 1000), (34, 2, 4, 1001);
select room_ap_makeup(2);

-- The rows of both functions that differ (by position), over the variants.
create function pg_temp.differences() returns bigint language sql as $$
    select count(*)
      from generate_series(0, 2) as x
     cross join unnest(array[1, 5, 18, 19, -3]) as f
     cross join unnest(array[',1,2,3,4,5,6,7,8,9,10,11', '3,1', '11']) as j
     cross join unnest(array['', '2']) as b
     cross join lateral (
            (select * from room_ap_hz(f, x, j, b) with ordinality
             except all
             select * from tess_usage_summary(null, f, x, j, b) with ordinality)
            union all
            (select * from tess_usage_summary(null, f, x, j, b) with ordinality
             except all
             select * from room_ap_hz(f, x, j, b) with ordinality)
            ) as d
$$;

select is(pg_temp.differences(), 0::bigint, 'completed semesters: only the closed slots');

-- Lendings, fills over runs of weeks, a text written over another, a
-- returned cell.
select room_ap_update('英语系', 11, 12, '1,2');
select room_ap_fill(11, '英语系', 1, 1, 9, '1', 0, 0, 0);
select room_ap_fill(11, '物理', 1, 11, 11, '1', 0, 0, 0);
select room_ap_fill(12, '数学系', 3, 2, 18, '3,4', 1, 0, 0);
select room_ap_fill(12, '化学系', 3, 1, 18, '3,4', 2, 0, 0);
select room_ap_fill(21, '下学期', 5, 1, 18, '5', 0, 0, 1);
select room_ap_fill(31, '假期班', 2, 1, 4, '1,2,3', 0, 0, 2);
update room_ap set ap_user = '' where ap_roomid = 11 and ap_dateid = 31 and ap_jiecidm = 1;
select is(pg_temp.differences(), 0::bigint, 'after lendings and fills');

-- A correction from the summary: the clearing update, then one write per entry.
update room_ap set ap_user = '' where ap_roomid = 11 and ap_jiecidm = 1 and ap_dateid % 10 = 1 and ap_dateid >= 50;
select updateroomfromhz(11, 1, 1, '李四', '5,7,8');
select is(pg_temp.differences(), 0::bigint, 'after a correction from week 5 on');

-- The same text in one cell and the cell beside it, then the same text
-- written again over itself (a statement that changes nothing).
update room_ap set ap_user = ap_user where ap_roomid in (11, 12);
select is(pg_temp.differences(), 0::bigint, 'a statement that rewrites cells with their own text');

-- Cells beyond the week count stay in the table but not in the summary.
update configer set xueqi_weekcount = 8 where xueqi = 0;
select is(pg_temp.differences(), 0::bigint, 'after the week count shrank below used weeks');
update configer set xueqi_weekcount = 18 where xueqi = 0;

-- A week-0 cell (a day id below 10) is kept but never shown.
insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user) values (13, 2, 1, '零周');
select is(pg_temp.differences(), 0::bigint, 'a cell of week 0');

-- A cell's key changes (as no function does, but a statement may).
update room_ap set ap_dateid = 192 where ap_roomid = 13 and ap_dateid = 2;
select is(pg_temp.differences(), 0::bigint, 'a cell moved to a week after the week count');

-- A room restricted and opened again (closed slots written and removed).
update room_ap set ap_user = '禁用' where ap_roomid = 13 and ap_user = '';
update room_ap set ap_user = '' where ap_roomid = 13 and ap_user = '禁用' and ap_dateid % 10 > 3;
select is(pg_temp.differences(), 0::bigint, 'closed slots written and partly opened');

-- An exam over used and closed cells, an arrangement moved by the exam
-- exchange, and an import (the checked fill of many meetings).
select ex_room_fill('12,14', '1,2', '期中考试', '2', '2', '0');
select ex_room_exchange('一教101', '英语系', '一教102', '1,2', '第一节,第二节', '2', '1', '0', '12');
select k, taken from room_ap_fill_checked_many(0, '{1,2}', '{11,12}', '{导入甲,导入乙}', '{4,4}', '{1,2}',
                                               '{16,16}', '{"1,2","3"}', '{0,1}', '{0,0}');
select is(pg_temp.differences(), 0::bigint, 'after an exam, an exam exchange and an import');

-- A period deleted, a room leaving its semester: their cells go.
delete from room_jieci where jieciid = 11;
delete from room_xueqi where id = 13;
select is(pg_temp.differences(), 0::bigint, 'after a period and a room were removed');

-- One statement removing every cell of one room and some of another: the
-- first room's rows go at once, the second's are rewritten.
delete from room_ap where ap_roomid = 12 or (ap_roomid = 14 and ap_dateid % 10 = 2 and ap_dateid < 100);
select is(pg_temp.differences(), 0::bigint, 'after a room lost all its cells and another some');

-- The vacation stored and emptied, then the rollover.
select room_data_backup('2026假期', 2);
select is(pg_temp.differences(), 0::bigint, 'after the vacation was stored and emptied');
select room_data_backup('2026秋', 0);
select is(pg_temp.differences(), 0::bigint, 'after the rollover');

-- A clerk's direct statement (the summary's clearing update) keeps the
-- rows too, though the clerk has no right on them.
set local role "管理";
update room_ap set ap_user = '' where ap_roomid = 21 and ap_jiecidm = 5 and ap_dateid % 10 = 5 and ap_dateid >= 100;
reset role;
select is(pg_temp.differences(), 0::bigint, 'after a clerk''s direct update');

-- Emptied and rebuilt.
truncate room_ap;
select room_ap_makeup(0);
select room_ap_fill(21, '重建', 1, 1, 18, '1', 0, 0, 0);
select room_ap_usage_rebuild();
select is(pg_temp.differences(), 0::bigint, 'after the table was emptied, completed again and rebuilt');

select * from finish();
rollback;
