-- room_ap_search: every room with one row per period in display order; the
-- use type, head count and "can still be lent" filters.
begin;
select plan(14);
\ir fixtures/campus.sql

-- Reorder the periods so that display order differs from the ids.
update room_jieci set showorder = 100 + jieciid;
update room_jieci set showorder = 1 where jieciid = 3;

select room_ap_update('数学系', 11, 32, '1,2');
select room_ap_update('物理系', 13, 32, '3');

create temp table n as select count(*)::int as periods from room_jieci;

select is((select count(*)::int from room_ap_search(2, 2, 3, 0, -2, '1,2', '', '')),
          4 * (select periods from n), 'unfiltered: every room of the semester, one row per period');

select results_eq($$ select id, week, day, dateid, count(*)::int from room_ap_search(2, 2, 3, 0, -2, '1,2', '', '')
                      group by id, week, day, dateid order by id $$,
                  $$ select i, 3, 2, 32, (select periods from n) from unnest(array[11, 12, 13, 14]) i $$,
                  'the room''s id, week, weekday and day id');

select results_eq($$ select ap_user::text from room_ap_search(2, 2, 3, 0, -2, '1,2', '', '') where id = 13 $$,
                  $$ select case when j.jieciid = 3 then '物理系' else '' end
                       from room_jieci j order by j.showorder $$,
                  'the cells come in display order (period 3 first)');

select results_eq($$ select roomname::text collate "default", zws, zkrs, louname::text collate "default", room::text collate "default"
                       from room_ap_search(2, 2, 3, 0, -2, '1,2', '', '') where id = 12 limit 1 $$,
                  $$ values ('一教102', 120, 60, '一教', '102') $$,
                  'room name, seats, exam places, building and room number');

select is((select string_agg(distinct ap_user, ',')::text from room_ap_search(2, 2, 3, 0, -2, '1,2', '', '') where id = 14),
          '禁用', 'a restricted room is listed with its closed cells');
delete from room_ap where ap_roomid = 14 and ap_dateid = 42;
select is((select string_agg(distinct ap_user, ',')::text from room_ap_search(2, 2, 4, 0, -2, '1,2', '', '') where id = 14),
          '禁用', 'a restricted room whose cells were not made yet reads as closed, as a lending would find it');

-- Filters; a table of (use type, min, max) -> rooms.
create temp table cases (label text, use_type int, low text, high text, rooms int[]);
insert into cases values
    ('use type 1 only',                         1,  '',      '',    '{13}'),
    ('a head count lists only lendable rooms',  -2, '0',     '',    '{12,13}'),
    ('bounds are inclusive',                    -2, '40',    '100', '{13}'),
    ('non-numeric bound: no bound, still lendable only', -2, 'abc', '', '{12,13}'),
    ('考试 compares exam places',               2,  '60',    '60',  '{12}'),
    ('考试 type with too many people',          2,  '61',    '',    '{}');
select is(array(select distinct id from room_ap_search(2, 2, 3, 0, c.use_type, '1,2', c.low, c.high) order by id),
          c.rooms, c.label)
  from cases c;

select throws_ok($$ select * from room_ap_search(1, 2, 3, 0, -2, '77', '', '') $$, '22023', null,
                 'an unknown period id is refused');

-- Cells that are not used read free, whether made or not yet made; only a
-- restricted room tells an opened cell ('') from one not made yet (closed).
update room_ap set ap_user = '' where ap_roomid = 14 and ap_dateid = 32 and ap_jiecidm = 1;
delete from room_ap where ap_roomid = 12 and ap_dateid = 32 and ap_jiecidm = 2;
select results_eq($$ select id, array_agg(ap_user::text order by n)
                       from (select s.id, s.ap_user, row_number() over () as n
                               from room_ap_search(2, 2, 3, 0, -2, '1,2', '', '') s) q
                      where n % (select periods from n) between 1 and 3
                      group by id order by id $$,
                  $$ values (11, '{"",数学系,数学系}'::text[]), (12, '{"","",""}'), (13, '{物理系,"",""}'),
                            (14, '{禁用,"",禁用}') $$,
                  'used, closed, free and not yet made cells of the first three periods in display order');

select * from finish();
rollback;
