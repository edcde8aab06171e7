-- Room maintenance: rooms, their enabling per semester with restriction
-- codes, and the opening and closing of a restricted room's slots.
BEGIN;
SELECT plan(26);

UPDATE configer SET xueqi_weekcount = 2 WHERE xueqi = 0;
SELECT building_update(3, 0, '一教'), building_update(3, 0, '二教');
CREATE FUNCTION pg_temp.b(p_name varchar) RETURNS integer LANGUAGE sql
    AS $$ SELECT building FROM building WHERE louname = p_name $$;
CREATE FUNCTION pg_temp.rid(p_name varchar) RETURNS integer LANGUAGE sql
    AS $$ SELECT roomid FROM view_room_info WHERE roomname = p_name $$;
CREATE FUNCTION pg_temp.cells(p_id integer, p_user varchar) RETURNS integer LANGUAGE sql
    AS $$ SELECT count(*)::integer FROM room_ap WHERE ap_roomid = p_id AND ap_user = p_user $$;

-- room_update: id 0 adds, an id changes; the name follows the building.
SELECT room_update(0, pg_temp.b('一教'), 0, '101', 60, 30);
SELECT room_update(pg_temp.rid('一教101'), pg_temp.b('二教'), 1, '105', 80, 40);
SELECT results_eq(
    $$SELECT roomname COLLATE "default", zws, zkrs, use_sm FROM view_room_info$$,
    $$VALUES ('二教105'::varchar, 80, 40, '多媒体'::varchar)$$,
    'a room is added, then moved, renumbered and resized');

-- A new room with a number its building already has is refused with the
-- room's name, and nothing changes.
SELECT throws_ok($$SELECT room_update(0, pg_temp.b('二教'), 0, '105', 90, 45)$$, '23505',
                 '教室“二教105”已经存在，同一教学楼中的房号不能重复',
                 'a new room with a number already used in the building is refused, naming the room');
SELECT results_eq($$SELECT count(*)::integer, max(zws) FROM room$$, $$VALUES (1, 80)$$,
                  'and the existing room is left as it was');

SELECT room_update(0, pg_temp.b('一教'), 0, '101', 60, 30);
SELECT throws_ok(v.sql, v.code, NULL, v.what)
  FROM (VALUES
    (format($$SELECT room_update(%s, %s, 0, '101', 60, 30)$$, pg_temp.rid('二教105'), pg_temp.b('一教')),
     '23505', 'a second room with the same building and number is refused'),
    ($$SELECT room_update(0, 0, 0, '301', 60, 30)$$, '22023', 'a room without building is refused'),
    (format($$SELECT room_update(0, %s, 0, '  ', 60, 30)$$, pg_temp.b('一教')), '22023', 'an empty room number is refused'),
    (format($$SELECT room_update(0, %s, 0, '1,2', 60, 30)$$, pg_temp.b('一教')), '22023', 'a comma in a room number is refused'),
    (format($$SELECT room_update(0, %s, 0, '301', -1, 30)$$, pg_temp.b('一教')), '22023', 'negative seats are refused'),
    (format($$SELECT room_update(0, %s, 1000, '301', 60, 30)$$, pg_temp.b('一教')), '22023', 'a restriction code is no use type'),
    ($$SELECT room_update(9999, 1, 0, '301', 60, 30)$$, '22023', 'an unknown room id is refused')
  ) v(sql, code, what);

SELECT room_update(0, pg_temp.b('一教'), 0, 'O''Brien;--', 10, 5);
SELECT is((SELECT roomname COLLATE "default" FROM view_room_info WHERE zws = 10), '一教O''Brien;--'::varchar,
          'a hostile room number is stored as typed');

-- roomxueqi_update op 3: the room is enabled with its cells, free for an
-- unrestricted room, closed for a restricted one.
SELECT roomxueqi_update(3, 0, pg_temp.rid('一教101'), 1000, 0);
SELECT roomxueqi_update(3, 0, pg_temp.rid('二教105'), 1001, 0);
CREATE FUNCTION pg_temp.sid(p_name varchar) RETURNS integer LANGUAGE sql
    AS $$ SELECT id FROM view_tessarium WHERE roomname = p_name AND room_xueqi = 0 $$;
SELECT results_eq(
    $$SELECT pg_temp.cells(pg_temp.sid('一教101'), ''), pg_temp.cells(pg_temp.sid('二教105'), '禁用')$$,
    $$SELECT 2 * 7 * count(*)::integer, 2 * 7 * count(*)::integer FROM room_jieci$$,
    'an enabled room gets every cell of the semester, closed when restricted');
SELECT is(room_ap_check(0), 0, 'the semester stays complete');
SELECT throws_ok(format($$SELECT roomxueqi_update(3, 0, %s, 1000, 0)$$, pg_temp.rid('一教101')),
                 '23505', NULL, 'a room enabled twice in a semester is refused');
SELECT throws_ok($$SELECT roomxueqi_update(3, 0, 0, 1000, 0)$$, '22023', NULL,
                 'a new row without room is refused');
SELECT throws_ok(format($$SELECT roomxueqi_update(3, 0, %s, 1, 1)$$, pg_temp.rid('一教101')),
                 '22023', NULL, 'a use type is no restriction code');

-- op 2: lifting the restriction opens the closed cells, imposing it closes
-- the free ones; used cells keep their user.
UPDATE room_ap SET ap_user = '数学系' WHERE ap_roomid = pg_temp.sid('二教105') AND ap_dateid = 11 AND ap_jiecidm = 1;
UPDATE room_ap SET ap_user = '物理系' WHERE ap_roomid = pg_temp.sid('一教101') AND ap_dateid = 11 AND ap_jiecidm = 1;
SELECT roomxueqi_update(2, pg_temp.sid('二教105'), pg_temp.rid('二教105'), 1000, 0);
SELECT roomxueqi_update(2, pg_temp.sid('一教101'), pg_temp.rid('一教101'), 2000, 0);
SELECT results_eq(
    $$SELECT pg_temp.cells(pg_temp.sid('二教105'), '禁用'), pg_temp.cells(pg_temp.sid('二教105'), '数学系'),
             pg_temp.cells(pg_temp.sid('一教101'), ''), pg_temp.cells(pg_temp.sid('一教101'), '物理系'),
             (SELECT limit_sm FROM view_tessarium WHERE id = pg_temp.sid('一教101'))$$,
    $$VALUES (0, 1, 0, 1, '不外借'::varchar)$$,
    'a restriction change opens or closes the free slots and keeps the used ones');

-- room_limit: opens closed slots / closes free ones in a range, one
-- weekday, chosen periods; used cells stay.
SELECT room_limit(pg_temp.sid('一教101'), 1, '1', '1', '2', '1,2');
SELECT results_eq(
    $$SELECT ap_dateid, ap_jiecidm, ap_user FROM room_ap
       WHERE ap_roomid = pg_temp.sid('一教101') AND ap_user <> '禁用' ORDER BY 1, 2$$,
    $$VALUES (11, 1, '物理系'::varchar), (11, 2, ''), (21, 1, ''), (21, 2, '')$$,
    'opening weeks 1-2, Monday, periods 1 and 2');
SELECT room_limit(pg_temp.sid('一教101'), 0, '1', '2', '2', '1,2');
SELECT results_eq(
    $$SELECT ap_dateid, ap_jiecidm FROM room_ap
       WHERE ap_roomid = pg_temp.sid('一教101') AND ap_user = '' ORDER BY 1, 2$$,
    $$VALUES (11, 2)$$,
    'closing week 2 again leaves week 1 open');
SELECT throws_ok(format($$SELECT room_limit(%s, 1, '1', '3', '2', '1')$$, pg_temp.sid('一教101')),
                 '22023', NULL, 'a start week after the end week is refused');

-- A room enabled by "初始化" has no cells until the timetable is completed:
-- a slot opened before that stays open when the cells come.
INSERT INTO room_xueqi(room_xueqi,croomid) SELECT 1, pg_temp.rid('一教101');
SELECT room_limit(x.id, 1, '3', '2', '3', '1') FROM room_xueqi x
 WHERE x.room_xueqi = 1 AND x.croomid = pg_temp.rid('一教101');
SELECT room_ap_makeup(1);
SELECT results_eq(
    $$SELECT a.ap_dateid, a.ap_jiecidm FROM room_ap a JOIN room_xueqi x ON x.id = a.ap_roomid
       WHERE x.room_xueqi = 1 AND a.ap_user = '' ORDER BY 1, 2$$,
    $$VALUES (23, 1), (33, 1)$$,
    'a slot opened before the timetable was completed stays open');

-- op 1 removes the room from the semester with its cells.
SELECT roomxueqi_update(1, pg_temp.sid('二教105'), pg_temp.rid('二教105'), 1000, 0);
SELECT results_eq(
    $$SELECT count(*)::integer FROM view_tessarium WHERE roomname = '二教105'$$, $$VALUES (0)$$,
    'the room is no longer enabled');
SELECT is((SELECT count(*)::integer FROM room_ap a WHERE NOT EXISTS
           (SELECT 1 FROM room_xueqi x WHERE x.id = a.ap_roomid)), 0, 'and its cells are gone');

-- Rights.
CREATE FUNCTION pg_temp.as_role(p_role text, p_sql text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('SET LOCAL ROLE %I', p_role);
    EXECUTE p_sql;
    RESET ROLE;
END $$;
SELECT throws_ok(format($$SELECT pg_temp.as_role('查看', 'SELECT room_update(0, %s, 0, ''999'', 1, 1)')$$, pg_temp.b('一教')),
                 '42501', NULL, '"查看" cannot change rooms');
SELECT lives_ok(format($$SELECT pg_temp.as_role('管理', 'SELECT room_update(0, %s, 0, ''999'', 1, 1)')$$, pg_temp.b('一教')),
                '"管理" can change rooms');
SELECT lives_ok(format($$SELECT pg_temp.as_role('管理', 'SELECT room_limit(%s, 1, ''2'', ''1'', ''2'', ''3'')')$$, pg_temp.sid('一教101')),
                '"管理" can open restricted slots');

SELECT * FROM finish();
ROLLBACK;
