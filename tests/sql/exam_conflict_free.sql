-- The exam wizard's lookups: the arrangements an exam displaces and the
-- free rooms offered in their place.
BEGIN;
SELECT plan(13);

-- A small campus: two buildings, week 2 Tuesday (day 22) as the exam day.
UPDATE configer SET xueqi_weekcount = 2, xueqi_startday = '2026-09-07' WHERE xueqi = 0;
SELECT building_update(3, 0, '一教'), building_update(3, 0, '二教');
CREATE FUNCTION pg_temp.b(p_name varchar) RETURNS integer LANGUAGE sql
    AS $$ SELECT building FROM building WHERE louname = p_name $$;
SELECT room_update(0, pg_temp.b(b), 0, r, s, s / 2)
  FROM (VALUES ('一教', '101', 120), ('一教', '102', 60), ('二教', '201', 100),
               ('二教', '202', 150), ('二教', '203', 40), ('二教', '205', 80)) v(b, r, s);
SELECT roomxueqi_update(3, 0, roomid, CASE WHEN roomname = '二教203' THEN 1001 ELSE 1000 END, 0)
  FROM view_room_info;
-- 二教204 exists only in the next semester.
SELECT roomxueqi_update(3, 0, room_update(0, pg_temp.b('二教'), 0, '204', 200, 100), 1000, 1);
CREATE FUNCTION pg_temp.sid(p_name varchar, p_xueqi integer DEFAULT 0) RETURNS integer LANGUAGE sql
    AS $$ SELECT id FROM view_tessarium WHERE roomname = p_name AND room_xueqi = p_xueqi $$;
CREATE FUNCTION pg_temp.put(p_name varchar, p_jieci integer, p_user varchar) RETURNS void LANGUAGE sql
    AS $$ UPDATE room_ap SET ap_user = p_user
           WHERE ap_roomid = pg_temp.sid(p_name) AND ap_dateid = 22 AND ap_jiecidm = p_jieci $$;
SELECT pg_temp.put('一教101', 1, '数学系上课'), pg_temp.put('一教101', 2, '数学系上课'),
       pg_temp.put('一教102', 2, '英语'), pg_temp.put('二教201', 2, '化学');
-- Another day's use of 二教202 must not count.
UPDATE room_ap SET ap_user = '周一的课' WHERE ap_roomid = pg_temp.sid('二教202') AND ap_dateid = 21;

-- Conflicts: one row per chosen period, in the list's order, largest room
-- first; a closed slot (二教203) is no arrangement; free exam rooms and
-- rooms of another semester give nothing.
SELECT results_eq(
    format($$SELECT * FROM ex_room_conflict('%s,%s,%s,%s', '1,2', '2', '2', '0')$$,
           pg_temp.sid('一教102'), pg_temp.sid('二教203'), pg_temp.sid('一教101'), pg_temp.sid('二教204', 1)),
    format($$VALUES ('一教101'::varchar, 120, %s, '数学系上课'::varchar), ('一教101', 120, %1$s, '数学系上课'),
                    ('一教102', 60, %s, ''), ('一教102', 60, %2$s, '英语')$$,
           pg_temp.sid('一教101'), pg_temp.sid('一教102')),
    'conflicts: rooms largest first, one row per period, closed and free rooms left out');

SELECT results_eq(
    format($$SELECT ap_user FROM ex_room_conflict('%s', '2,1', '2', '2', '0')$$, pg_temp.sid('一教102')),
    $$VALUES ('英语'::varchar), ('')$$,
    'conflicts follow the order of the period list');

SELECT is_empty(
    format($$SELECT * FROM ex_room_conflict('%s,%s', '1,2', '2', '2', '0')$$,
           pg_temp.sid('二教202'), pg_temp.sid('二教203')),
    'no conflict when the exam rooms are free or closed on the exam day');

-- Refused arguments.
SELECT throws_ok($$SELECT * FROM ex_room_conflict('1', '1', '8', '2', '0')$$, '22023',
                 NULL, 'weekday outside 1..7 is refused');
SELECT throws_ok($$SELECT * FROM ex_room_conflict('1', '1', '2', '3', '0')$$, '22023',
                 NULL, 'a week beyond the semester is refused');
SELECT throws_ok($$SELECT * FROM ex_room_conflict('1', '99', '2', '2', '0')$$, '22023',
                 NULL, 'an unknown period is refused');

-- Free rooms of one period: the target buildings only, not the exam
-- rooms, free cells only (closed ones are not free); "name|seats".
SELECT results_eq(
    format($$SELECT * FROM ex_room_single_free('1', '2', '2', '0', '%s', '%s')$$,
           pg_temp.b('二教'), pg_temp.sid('二教205')),
    format($$VALUES ('二教201|100'::varchar, %s), ('二教202|150', %s)$$,
           pg_temp.sid('二教201'), pg_temp.sid('二教202')),
    'free rooms of period 1: target building, exam rooms and closed rooms left out');

SELECT results_eq(
    format($$SELECT id FROM ex_room_single_free('2', '2', '2', '0', '%s,%s', '')$$,
           pg_temp.b('一教'), pg_temp.b('二教')),
    format($$VALUES (%s), (%s)$$, pg_temp.sid('二教202'), pg_temp.sid('二教205')),
    'free rooms of period 2: used cells left out, several buildings');

-- Candidates of the automatic proposal: free in every chosen period,
-- largest first, capacity = seats.
SELECT results_eq(
    format($$SELECT * FROM ex_room_free('2', '%s', '1,2', '%s,%s', '2', '2', '0')$$,
           pg_temp.sid('一教101'), pg_temp.b('一教'), pg_temp.b('二教')),
    format($$VALUES (150, '二教202|150'::varchar, %s), (80, '二教205|80', %s)$$,
           pg_temp.sid('二教202'), pg_temp.sid('二教205')),
    'candidates free in all periods, largest first');

SELECT results_eq(
    format($$SELECT id FROM ex_room_free('1', '%s', '1', '%s', '2', '2', '0')$$,
           pg_temp.sid('二教202'), pg_temp.b('二教')),
    format($$VALUES (%s), (%s)$$, pg_temp.sid('二教201'), pg_temp.sid('二教205')),
    'an exam room is never a candidate');

SELECT is_empty(
    format($$SELECT * FROM ex_room_free('2', '', '1,2', '%s', '2', '2', '0')$$, pg_temp.b('一教')),
    'no candidate in a building without free rooms');

-- Every role may look; the lookups change nothing.
CREATE FUNCTION pg_temp.as_role(p_role text, p_sql text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('SET LOCAL ROLE %I', p_role);
    EXECUTE p_sql;
    RESET ROLE;
END $$;
SELECT lives_ok(
    format($$SELECT pg_temp.as_role('查看', 'SELECT count(*) FROM ex_room_conflict(''%s'', ''1'', ''2'', ''2'', ''0'')')$$,
           pg_temp.sid('一教101')),
    '"查看" may list the conflicts');
SELECT lives_ok(
    format($$SELECT pg_temp.as_role('查看', 'SELECT count(*) FROM ex_room_free(''1'', '''', ''1'', ''%s'', ''2'', ''2'', ''0'')')$$,
           pg_temp.b('二教')),
    '"查看" may list the free rooms');

SELECT * FROM finish();
ROLLBACK;
