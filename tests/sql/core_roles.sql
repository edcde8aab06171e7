-- The application roles as the database enforces them: "查看" reads but
-- changes nothing; "管理" changes the timetable through the functions and
-- the program's direct statements, but writes the history only through its
-- function.
begin;
select plan(30);
\ir fixtures/campus.sql

create role tess_test_viewer login;
grant "查看" to tess_test_viewer;
create role tess_test_manager login;
grant "管理" to tess_test_manager;

-- What a viewer must not do: every timetable writer and direct change.
create temp table writes (label text, stmt text);
insert into writes values
    ('room_ap_makeup',                 $$ select room_ap_makeup(0) $$),
    ('room_ap_update',                 $$ select room_ap_update('x', 11, 32, '1') $$),
    ('tessarium_lend_history_update',  $$ select tessarium_lend_history_update(3, 'a', 'b', 'c', 'd') $$),
    ('room_ap_fill',                   $$ select room_ap_fill(11, 'x', 1, 1, 2, '1', 0, 0, 0) $$),
    ('room_ap_fill_checked',           $$ select room_ap_fill_checked(11, 'x', 1, 1, 2, '1', 0, 0, 0) $$),
    ('updateroomfromhz',               $$ select updateroomfromhz(11, 1, 1, 'x', '1') $$),
    ('room_data_backup',               $$ select room_data_backup('x', 0) $$),
    ('direct update of cells',         $$ update room_ap set ap_user = '' where ap_roomid = 11 $$),
    ('direct update of dates',         $$ update configer set xueqi_weekcount = 3 where xueqi = 0 $$),
    ('enabling rooms',                 $$ insert into room_xueqi (room_xueqi, croomid) values (2, 1) $$),
    ('direct history insert',          $$ insert into tessarium_lend_history (room) values ('x') $$);
grant select on writes to public;

set role tess_test_viewer;
select throws_ok(w.stmt, '42501', null, '查看 cannot: ' || w.label) from writes w;

-- What every user reads.
select lives_ok($$ select room_ap_check(0) $$, '查看 runs the completeness check');
select lives_ok($$ select * from room_ap_search(1, 2, 3, 0, -2, '1', '', '') $$, '查看 searches');
select lives_ok($$ select * from room_ap_search_by_week(1, 1, 18, '1', 0, -2, 0, 1) $$, '查看 searches by week');
select lives_ok($$ select * from room_ap_prefill(11, 'x', 1, 1, 18, '1', 0, 0, 0) $$, '查看 runs the prefill check');
select lives_ok($$ select room_ap_prefill_limit(11, 'x', 1, 1, 18, '1', 0, 0, 0) $$, '查看 runs the closed-slot check');
select lives_ok($$ select * from room_ap_hz(1, 0, ',1,2', '') $$, '查看 shows the summary');
select lives_ok($$ select * from room_ap_hz_from_backup('x', ',1,2', '') $$, '查看 shows a stored summary');
select lives_ok($$ select * from view_tessarium, view_room_info, view_room_ap, view_user limit 1 $$,
                '查看 reads the views');
reset role;

-- A manager changes the timetable; the history only through its function.
set role tess_test_manager;
select lives_ok($$ select room_ap_update('数学系', 11, 32, '1') $$, '管理 lends');
select lives_ok($$ select tessarium_lend_history_update(3, '一教101,', 'd', 'p', '数学系') $$, '管理 writes history');
select lives_ok($$ select room_ap_fill(12, '化学系', 1, 1, 2, '1', 0, 0, 0) $$, '管理 fills');
select lives_ok($$ select room_ap_fill_checked(12, '化学系', 1, 3, 4, '1', 0, 0, 0) $$, '管理 fills checked');
select lives_ok($$ update room_ap set ap_user='' where ap_roomid =12 and ap_jiecidm=1 and ap_dateid%10=1 $$,
                '管理 runs the summary''s clearing update');
select lives_ok($$ select updateroomfromhz(12, 1, 1, '李四', '1,2') $$, '管理 saves summary entries');
select lives_ok($$ update configer set xueqi_weekcount = 18 where xueqi = 0 $$, '管理 sets semester dates');
select lives_ok($$ insert into room_xueqi(room_xueqi,croomid) select 2,roomid from room
                    where roomid not in ( select croomid from room_xueqi where room_xueqi=2) $$,
                '管理 enables rooms in a semester');
select lives_ok($$ select room_ap_makeup(2) $$, '管理 completes a semester');
select throws_ok($$ insert into tessarium_lend_history (room) values ('x') $$, '42501', null,
                 '管理 cannot write the history directly');
reset role;

select is((select douser::text from tessarium_lend_history order by lhid desc limit 1), session_user::text,
          'a user without display name is recorded by login');

select * from finish();
rollback;
