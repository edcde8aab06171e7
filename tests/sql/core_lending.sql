-- room_ap_update (lending and return from the main view) and the lending
-- history: what is written, what is refused, and that a refusal or a
-- rollback leaves nothing behind.
begin;
select plan(22);
\ir fixtures/campus.sql

create function pg_temp.cells(p_room int, p_dateid int) returns text language sql as $$
    select string_agg(ap_user, '|' order by ap_jiecidm) from room_ap
     where ap_roomid = p_room and ap_dateid = p_dateid and ap_jiecidm in (1, 2, 3)
$$;

-- Lending
select lives_ok($$ select room_ap_update('数学系开会', 11, 32, '1,2') $$, 'lend periods 1 and 2');
select is(pg_temp.cells(11, 32), '数学系开会|数学系开会|', 'the user text is in the chosen cells only');
select is((select count(*)::int from room_ap where ap_user = '数学系开会'), 2, 'no other day or room was written');
select lives_ok($$ select room_ap_update('数学系开会', 11, 32, '2,3') $$,
                'lending again to the same user is allowed');
select throws_ok($$ select room_ap_update('物理系', 11, 32, '3,2') $$, 'TS001', null,
                 'a cell of another user is refused');
select throws_like($$ select room_ap_update('物理系', 11, 32, '3,2') $$, '%一教101 第3周星期二 第二节%',
                   'the message names room, day and period');
select is(pg_temp.cells(11, 32), '数学系开会|数学系开会|数学系开会', 'the refused lending wrote nothing');
select throws_ok($$ select room_ap_update('物理系', 14, 32, '1') $$, 'TS002', null,
                 'a closed slot of a restricted room is refused');

-- Refused arguments
create temp table bad (label text, stmt text, state text);
insert into bad values
    ('an empty user text',            $$ select room_ap_update('', 11, 41, '1') $$,        '22023'),
    ('the reserved word 禁用',         $$ select room_ap_update('禁用', 11, 41, '1') $$,    '22023'),
    ('a room id of no semester',      $$ select room_ap_update('x', 999, 41, '1') $$,      '22023'),
    ('a day beyond the week count',   $$ select room_ap_update('x', 11, 191, '1') $$,      '22023'),
    ('a weekday 8',                   $$ select room_ap_update('x', 11, 38, '1') $$,       '22023'),
    ('a text wider than a cell',      $$ select room_ap_update(repeat('借', 128), 11, 41, '1') $$, '22001');
select throws_ok(b.stmt, b.state, null, b.label) from bad b;

-- Return: clears the cells that hold a user, closed slots stay closed.
update room_ap set ap_user = '禁用' where ap_roomid = 11 and ap_dateid = 32 and ap_jiecidm = 3;
select room_ap_update('退还', 11, 32, '1,2,3');
select is(pg_temp.cells(11, 32), '||禁用', 'a return frees used cells and keeps closed ones');

-- Hostile text is stored exactly as typed and changes nothing else.
select room_ap_update($$O'Brien\x; drop table room_ap; --😀$$, 11, 41, '1');
select is((select ap_user::text from room_ap where ap_roomid = 11 and ap_dateid = 41 and ap_jiecidm = 1),
          $$O'Brien\x; drop table room_ap; --😀$$, 'quotes, backslashes, semicolons and non-GB2312 characters are stored as typed');

-- Everything is undone by the caller's rollback.
savepoint before_lending;
select room_ap_update('临时', 12, 51, '1');
rollback to before_lending;
select is((select ap_user::text from room_ap where ap_roomid = 12 and ap_dateid = 51 and ap_jiecidm = 1), '',
          'a rolled back lending leaves the cell free');

-- History: kind 3 adds an entry with date and operator, kind 2 corrects it.
insert into tessarium_user (loginname, showname) values (session_user, '张三');
select tessarium_lend_history_update(3, '一教102,101,', E'2003年09月16日\n第3周星期二', '第一节,第二节', '数学系开会');
select results_eq($$ select room::text, use_date::text, jieci::text, lender::text, douser::text,
                            to_char(lend_date, 'YYYY.MM.DD')::char(12)::text
                       from tessarium_lend_history order by lhid desc limit 1 $$,
                  $$ values ('一教102,101,', E'2003年09月16日\n第3周星期二', '第一节,第二节', '数学系开会', '张三',
                             to_char(localtimestamp, 'YYYY.MM.DD')) $$,
                  'kind 3 records the texts, today''s date and the operator''s display name');
select tessarium_lend_history_update(2, '一教101,', '第3周星期2', '第一节', '李四', '',
                                     (select max(lhid) from tessarium_lend_history));
select results_eq($$ select room::text, use_date::text, jieci::text, lender::text, douser::text
                       from tessarium_lend_history order by lhid desc limit 1 $$,
                  $$ values ('一教101,', '第3周星期2', '第一节', '李四', '张三') $$,
                  'kind 2 replaces room, use time, periods and lender; the operator stays');
select throws_ok($$ select tessarium_lend_history_update(2, 'a', 'b', 'c', 'd', '', -5) $$, '22023', null,
                 'correcting an entry that does not exist is refused');
-- A lending of a hundred rooms of one building on one day: the room list,
-- a long use time and a long lender are kept whole, by both kinds.
select tessarium_lend_history_update(3, '一教' || string_agg((100 + n)::text || ',', '' order by n),
                                     repeat('第3周星期二,', 40), repeat('第十一节,', 40), repeat('数学系', 100))
  from generate_series(1, 100) n;
select results_eq($$ select char_length(room), room like '一教101,102,%,199,200,', char_length(use_date),
                            char_length(jieci), char_length(lender)
                       from tessarium_lend_history order by lhid desc limit 1 $$,
                  $$ values (402, true, 280, 200, 300) $$,
                  'kind 3 keeps texts far longer than 255 characters whole');
select tessarium_lend_history_update(2, repeat('二教201,', 100), '第4周星期三', '第一节', repeat('物理系', 100), '',
                                     (select max(lhid) from tessarium_lend_history));
select results_eq($$ select room::text, char_length(lender) from tessarium_lend_history order by lhid desc limit 1 $$,
                  $$ values (repeat('二教201,', 100), 300) $$,
                  'kind 2 replaces them with long texts whole');

select * from finish();
rollback;
