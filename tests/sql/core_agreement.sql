-- One room's story through the screens, in the statements they send: a
-- lending in the main view, a fill, a return, a summary correction and the
-- rollover.  After each step the day search, the single-room view, the
-- summary and the history tell the same thing.
begin;
select plan(16);
\ir fixtures/campus.sql

-- What each reader says about room 11, period 1, on Monday of week w.
create function pg_temp.search_says(w int) returns text language sql as $$
    select s.ap_user::text from room_ap_search(1, 1, w, 0, -2, '1', '', '') s
     where s.id = 11 and s.dateid = w * 10 + 1 limit 1      -- period 1 is first in display order
$$;
create function pg_temp.view_says(w int) returns text language sql as $$
    select ap_user::text from view_room_ap where ap_roomid = 11 and xueqi = 0 and week = w and day = 1 and showorder = 1
$$;
create function pg_temp.summary_says() returns text language sql as $$
    select usage::text from room_ap_hz(1, 0, '1', '1') where id = 11 limit 1   -- Monday comes first
$$;
create function pg_temp.last_history() returns text language sql as $$
    select concat_ws('/', room, use_date, jieci, lender) from tessarium_lend_history order by lhid desc limit 1
$$;

-- 1. Main view: lend week 3, Monday, period 1, and record it.
select room_ap_update('数学系开会', 11, 31, '1');
select tessarium_lend_history_update(3, '一教101,', E'2026年09月21日\n第3周星期一', '第一节', '数学系开会');
select is(pg_temp.search_says(3), '数学系开会', 'lending: the day search shows the user');
select is(pg_temp.view_says(3), '数学系开会', 'lending: the single-room view shows the user');
select is(pg_temp.summary_says(), '数学系开会(3)', 'lending: the summary shows the user in week 3');
select is(pg_temp.last_history(), E'一教101,/2026年09月21日\n第3周星期一/第一节/数学系开会', 'lending: recorded');

-- 2. Fill page: 英语系 takes odd weeks 5-9 (the fill writes no history).
select room_ap_fill(11, '英语系', 1, 5, 9, '1', 1, 0, 0);
select is(pg_temp.summary_says(), '数学系开会(3)英语系(5,7,9)', 'fill: the summary lists both users');
select is(pg_temp.search_says(7), '英语系', 'fill: the day search agrees');

-- 3. Fill page return of week 7, recorded as 退还 by the program.
select room_ap_fill(11, '', 1, 7, 7, '1', 0, 0, 0);
select tessarium_lend_history_update(3, '一教101', '第7周星期1', ',第一节', '退还');
select is(pg_temp.search_says(7), '', 'return: the day search shows the cell free');
select is(pg_temp.summary_says(), '数学系开会(3)英语系(5,9)', 'return: the summary drops the week');
select is(pg_temp.last_history(), '一教101/第7周星期1/,第一节/退还', 'return: recorded');

-- 4. Summary correction of the cell to "李四(1-2)英语系(5,9)".
update room_ap set ap_user='' where ap_roomid =11 and ap_jiecidm=1 and ap_dateid%10=1;
select tessarium_lend_history_update (3,'一教101','原来星期一第一节“数学系开会(3)英语系(5,9)”改为“李四(1-2)英语系(5,9)”','','');
select updateroomfromhz(11, 1, 1, '李四', '1,2');
select updateroomfromhz(11, 1, 1, '英语系', '5,9');
select is(pg_temp.summary_says(), '李四(1-2)英语系(5,9)', 'correction: the summary reads back the edit');
select is(pg_temp.search_says(3), '', 'correction: the dropped lending is gone from the day search');
select is(pg_temp.view_says(2), '李四', 'correction: the single-room view shows the new user');
select is((select count(*)::int from tessarium_lend_history), 3, 'correction: recorded');

-- 5. Rollover: the stored summary is the summary before; the history stays.
create temp table before_hz as select * from room_ap_hz(1, 0, ',1,2,3', '');
select room_data_backup('2026-2027.1', 0);
select results_eq($$ select * from room_ap_hz_from_backup('2026-2027.1', ',1,2,3', '') $$,
                  $$ select * from before_hz $$, 'rollover: the stored summary equals the last live one');
select is((select count(*)::int from tessarium_lend_history), 3, 'rollover: the history is kept');
select is((select count(*)::int from view_user where ap_user = '李四'), 0,
          'rollover: the old semester''s users are no longer this semester''s');

select * from finish();
rollback;
