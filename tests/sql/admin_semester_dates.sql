-- semester_move_check and semester_move: a new first day moves the
-- semester's cells by the whole weeks it moved, so that every arrangement
-- (and every opened slot of a restricted room) stays on its calendar date;
-- what would leave the semester's weeks is refused.
begin;
select plan(10);
\ir fixtures/campus.sql

update configer set xueqi_startday = date '2026-09-07' where xueqi = 0;
select room_ap_update('英语系', 11, 32, '1');      -- Tuesday of week 3: 2026-09-22
select room_limit(14, 1, 1, 2, 2, '2');            -- 二教202 opened on Monday of week 2, period 2
select room_ap_update('学生会', 14, 21, '2');       -- and lent there: 2026-09-14

create function pg_temp.cells() returns text language sql as $$
    select string_agg(ap_roomid || ':' || ap_dateid || ':' || ap_jiecidm || ':' || ap_user, ' ' order by ap_roomid, ap_dateid)
      from room_ap a join room_xueqi x on x.id = a.ap_roomid
     where x.room_xueqi = 0 and a.ap_user <> tess_empty_state(x.limit_xz)
$$;

create temp table moves (label text, first_day date, weeks int, arrangements int, shift int, outside int, examples text);
insert into moves values
    ('a week earlier',          date '2026-08-31', 18, 2,  1, 0, null),
    ('two weeks later',         date '2026-09-21', 18, 2, -2, 1, '二教202 第2周星期一 第二节(学生会)'),
    ('fewer weeks',             date '2026-09-07',  2, 2,  0, 1, '一教101 第3周星期二 第一节(英语系)'),
    ('on a Wednesday, no move', date '2026-09-09', 18, 2,  0, 0, null);
select results_eq(format('select arrangements, weeks, outside, examples::text from semester_move_check(0, %L, %s)',
                         m.first_day, m.weeks),
                  format('values (%s, %s, %s, %L::text)', m.arrangements, m.shift, m.outside, m.examples),
                  'check: ' || m.label)
  from moves m where m.label <> 'on a Wednesday, no move';
select throws_ok($$ select * from semester_move_check(0, '2026-09-09', 18) $$,
                 '本学期已有安排，第一天只能按整周移动(从2026年09月07日到2026年09月09日)',
                 'a first day that moves by days that are not whole weeks is refused');

select is(semester_move(0, '2026-08-31', 18), 2, 'a week earlier moves both arrangements');
-- The program then writes the new first day in the same transaction.
update configer set xueqi_startday = date '2026-08-31' where xueqi = 0;
select is(pg_temp.cells(), '11:42:1:英语系 14:31:2:学生会', 'each is a week later in week numbers: the same date');
select is(room_ap_check(0), 0, 'the semester stays complete');
select throws_ok($$ select semester_move(0, '2026-09-21', 18) $$,
                 '有1个安排会落到本学期的周数之外，请先处理：二教202 第3周星期一 第二节(学生会)',
                 'a move that pushes an arrangement out is refused');
select is(pg_temp.cells(), '11:42:1:英语系 14:31:2:学生会', 'and moves nothing');
select is(semester_move(2, '2027-07-05', 8), 0, 'a semester without arrangements takes any dates');
