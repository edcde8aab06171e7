-- Lending by week and the fill page: room_ap_search_by_week,
-- room_ap_prefill_limit, room_ap_prefill and room_ap_fill.
begin;
select plan(25);
\ir fixtures/campus.sql

create function pg_temp.weeks_of(p_room int, p_day int, p_period int, p_user text) returns int[] language sql as $$
    select coalesce(array_agg(ap_dateid / 10 order by ap_dateid), '{}') from room_ap
     where ap_roomid = p_room and ap_dateid % 10 = p_day and ap_jiecidm = p_period and ap_user = p_user
$$;

-- Fill: weeks, parity, periods (weeks beyond the semester are refused, see
-- core_bad_arguments.sql).
create temp table fills (label text, parity int, first_week int, last_week int, weeks int[]);
insert into fills values
    ('all weeks',        0, 3, 6,   '{3,4,5,6}'),
    ('odd weeks',        1, 3, 8,   '{3,5,7}'),
    ('even weeks',       2, 3, 8,   '{4,6,8}'),
    ('to the last week', 0, 17, 18, '{17,18}');
select is((select pg_temp.weeks_of(11, 1, 2, 'F' || f.parity || f.first_week)
             from (select room_ap_fill(11, 'F' || f.parity || f.first_week, 1, f.first_week, f.last_week, '2', f.parity, 0, 0)) x),
          f.weeks, 'fill: ' || f.label)
  from fills f;
select is((select count(*)::int from room_ap where ap_user like 'F%' and (ap_roomid <> 11 or ap_jiecidm <> 2 or ap_dateid % 10 <> 1)),
          0, 'the fill writes only the room, weekday and periods asked for');

-- Lend-by-week search: a room used in any target week is not offered.
select room_ap_fill(12, '英语系', 2, 5, 5, '1', 0, 0, 0);
select results_eq($$ select roomname::text collate "default", headcount, id, louname::text collate "default",
                            room::text collate "default", croomid
                       from room_ap_search_by_week(2, 1, 18, '1,2', 0, -2, 0, 2) $$,
                  $$ values ('二教201', 100, 13, '二教', '201', 3), ('一教101', 60, 11, '一教', '101', 1) $$,
                  'free rooms in every week, with head count, ids, building and room number; restricted and used rooms left out');
select results_eq($$ select id from room_ap_search_by_week(2, 2, 6, '1', 1, -2, 0, 1) order by id $$,
                  $$ values (11), (13) $$,
                  'odd weeks only: the room used in week 5 is left out');
select results_eq($$ select id from room_ap_search_by_week(2, 2, 6, '1', 2, -2, 0, 1) order by id $$,
                  $$ values (11), (12), (13) $$, 'even weeks only: the room used in week 5 is offered');
-- A target cell not made yet reads as the fill will make it: free in an
-- unrestricted room, closed in a restricted one.
delete from room_ap where ap_roomid = 13 and ap_dateid = 62 and ap_jiecidm = 1;
select results_eq($$ select id from room_ap_search_by_week(2, 2, 6, '1', 2, -2, 0, 1) order by id $$,
                  $$ values (11), (12), (13) $$, 'an unrestricted room whose target cell was not made yet is offered');
insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user) values (13, 62, 1, '');
update room_ap set ap_user = '' where ap_roomid = 14 and ap_dateid in (22, 42, 62) and ap_jiecidm = 1;
select results_eq($$ select id from room_ap_search_by_week(2, 2, 6, '1', 2, -2, 0, 1) order by id $$,
                  $$ values (11), (12), (13), (14) $$, 'a restricted room whose target cells were opened is offered');
delete from room_ap where ap_roomid = 14 and ap_dateid = 62 and ap_jiecidm = 1;
select results_eq($$ select id from room_ap_search_by_week(2, 2, 6, '1', 2, -2, 0, 1) order by id $$,
                  $$ values (11), (12), (13) $$, 'a restricted room whose target cell was not made yet is not offered');
insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user) values (14, 62, 1, '禁用');
update room_ap set ap_user = '禁用' where ap_roomid = 14 and ap_dateid in (22, 42) and ap_jiecidm = 1;
select results_eq($$ select headcount from room_ap_search_by_week(2, 1, 18, '3', 0, 2, 0, 1) $$,
                  $$ values (60) $$, 'the use type 考试 reports exam places');

-- Prefill checks of a restricted room and of used days.
update room_ap set ap_user = '' where ap_roomid = 14 and ap_dateid in (31, 41) and ap_jiecidm = 1;
update room_ap set ap_user = '化学系' where ap_roomid = 14 and ap_dateid = 41 and ap_jiecidm = 1;
select is(room_ap_prefill_limit(14, 'x', 1, 3, 5, '1,2', 0, 0, 0), 4,
          'prefill limit counts the closed target cells');
select is(room_ap_prefill_limit(11, 'x', 1, 3, 5, '1,2', 0, 0, 0), 0, 'an open room has no closed cell');
select is((select count(*)::int from room_ap_prefill(14, 'x', 1, 3, 5, '1,2', 0, 0, 0)),
          (select count(*)::int from room_jieci), 'one used day gives one group of all periods');
select results_eq($$ select week, day, ap_user::text from room_ap_prefill(14, 'x', 1, 3, 5, '1,2', 0, 0, 0) limit 3 $$,
                  $$ values (4, 1, '化学系'), (4, 1, '禁用'), (4, 1, '禁用') $$,
                  'the group carries week, weekday and the day''s cells in display order');
select is_empty($$ select * from room_ap_prefill(14, 'x', 1, 3, 5, '2', 0, 0, 0) $$,
                'closed cells alone are not "in use"');

-- The fill overwrites used and closed cells; an empty text or 退还 returns.
select room_ap_fill(14, '物理系', 1, 3, 5, '1', 0, 0, 0);
select is(pg_temp.weeks_of(14, 1, 1, '物理系'), '{3,4,5}', 'the fill overwrites used and closed cells');
select room_ap_fill(14, '', 1, 3, 4, '1', 0, 0, 0);
select room_ap_fill(14, '退还', 1, 5, 5, '1', 0, 0, 0);
select is(pg_temp.weeks_of(14, 1, 1, ''), '{3,4,5}', 'an empty text and 退还 free the cells');

select throws_ok($$ select room_ap_fill(21, 'x', 1, 1, 2, '1', 0, 0, 0) $$, '22023', null,
                 'a room of another semester is refused');
select throws_ok($$ select room_ap_fill(11, 'x', 1, 1, 2, '1', 3, 0, 0) $$, '22023', null,
                 'an unknown parity flag is refused');
select throws_ok($$ select room_ap_fill(11, 'x', 0, 1, 2, '1', 0, 0, 0) $$, '22023', null,
                 'weekday 0 is refused');

-- Hostile text through the bulk writers: stored as typed, or refused when
-- it does not fit a cell.
select room_ap_fill(13, $$a'b\c;d"--😀$$, 4, 1, 1, '1', 0, 0, 0);
select updateroomfromhz(13, 2, 4, $$;select 1;--\$$, '1');
select results_eq($$ select ap_user::text from room_ap where ap_roomid = 13 and ap_dateid = 14 and ap_jiecidm in (1, 2)
                      order by ap_jiecidm $$,
                  $$ values ($t$a'b\c;d"--😀$t$), ($t$;select 1;--\$t$) $$,
                  'quotes, backslashes, semicolons and emoji are stored as typed');
select throws_ok($$ select room_ap_fill(13, repeat('长', 128), 4, 1, 1, '1', 0, 0, 0) $$, '22001', null,
                 'the fill refuses a text wider than a cell');
select throws_ok($$ select updateroomfromhz(13, 1, 4, repeat('长', 128), '1') $$, '22001', null,
                 'the summary save refuses a text wider than a cell');

select * from finish();
rollback;
