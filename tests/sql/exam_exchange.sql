-- The exam wizard's writes: the exam put into its rooms, displaced
-- arrangements moved or suspended, the history entries that record it,
-- and the refusals that keep two writers from sharing a cell.
BEGIN;
SELECT plan(19);

UPDATE configer SET xueqi_weekcount = 2, xueqi_startday = '2026-09-07' WHERE xueqi = 0;
SELECT building_update(3, 0, '一教'), building_update(3, 0, '二教');
CREATE FUNCTION pg_temp.b(p_name varchar) RETURNS integer LANGUAGE sql
    AS $$ SELECT building FROM building WHERE louname = p_name $$;
SELECT room_update(0, pg_temp.b(b), 0, r, s, s / 2)
  FROM (VALUES ('一教', '101', 120), ('一教', '102', 60), ('二教', '201', 100),
               ('二教', '202', 150), ('二教', '203', 40)) v(b, r, s);
SELECT roomxueqi_update(3, 0, roomid, CASE WHEN roomname = '二教203' THEN 1001 ELSE 1000 END, 0)
  FROM view_room_info;
SELECT roomxueqi_update(3, 0, roomid, 1000, 1) FROM view_room_info WHERE roomname = '二教201';
CREATE FUNCTION pg_temp.sid(p_name varchar, p_xueqi integer DEFAULT 0) RETURNS integer LANGUAGE sql
    AS $$ SELECT id FROM view_tessarium WHERE roomname = p_name AND room_xueqi = p_xueqi $$;
CREATE FUNCTION pg_temp.cell(p_name varchar, p_day integer, p_jieci integer) RETURNS varchar LANGUAGE sql
    AS $$ SELECT ap_user FROM room_ap
           WHERE ap_roomid = pg_temp.sid(p_name) AND ap_dateid = p_day AND ap_jiecidm = p_jieci $$;
CREATE FUNCTION pg_temp.put(p_name varchar, p_day integer, p_jieci integer, p_user varchar) RETURNS void
    LANGUAGE sql AS $$ UPDATE room_ap SET ap_user = p_user
           WHERE ap_roomid = pg_temp.sid(p_name) AND ap_dateid = p_day AND ap_jiecidm = p_jieci $$;
SELECT pg_temp.put('一教101', 22, 1, '数学系上课'), pg_temp.put('一教101', 22, 2, '数学系上课'),
       pg_temp.put('一教102', 22, 2, '英语'), pg_temp.put('二教201', 22, 1, '化学');

-- The exam fill: the chosen periods of the exam day, whatever they held
-- (a closed slot included); nothing else.
SELECT ex_room_fill(format('%s,%s', pg_temp.sid('一教102'), pg_temp.sid('二教203')),
                    '1,2', '高数期中考试', '2', '2', '0');
SELECT results_eq(
    $$SELECT pg_temp.cell(r, d, j) FROM (VALUES ('一教102', 22, 1), ('一教102', 22, 2),
             ('二教203', 22, 1), ('二教203', 22, 2), ('二教203', 22, 3), ('二教203', 21, 1),
             ('一教102', 12, 1)) v(r, d, j)$$,
    $$VALUES ('高数期中考试'::varchar), ('高数期中考试'), ('高数期中考试'), ('高数期中考试'),
             ('禁用'), ('禁用'), ('')$$,
    'the exam takes exactly its periods of its day, over used and closed cells');

SELECT throws_ok(format($$SELECT ex_room_fill('%s', '1', '', '2', '2', '0')$$, pg_temp.sid('一教101')),
                 '22023', NULL, 'an exam without user text is refused');
SELECT throws_ok(format($$SELECT ex_room_fill('%s', '1', '考试', '2', '2', '0')$$, pg_temp.sid('二教201', 1)),
                 '22023', NULL, 'a room of another semester is refused');
SELECT throws_ok(format($$SELECT ex_room_fill('%s', '1', repeat('考', 128), '2', '2', '0')$$, pg_temp.sid('一教101')),
                 '22001', NULL, 'a user text wider than a cell is refused');

-- A move: the arrangement goes into the target's cells, the history
-- names it with "调课".
SELECT lives_ok(
    format($$SELECT ex_room_exchange('一教101', '数学系上课', '二教202', '1,2', '第一节,第二节', '2', '2', '0', '%s')$$,
           pg_temp.sid('二教202')),
    'an arrangement moves');
SELECT results_eq(
    $$SELECT pg_temp.cell('二教202', 22, j) FROM generate_series(1, 3) j$$,
    $$VALUES ('数学系上课'::varchar), ('数学系上课'), ('')$$,
    'the target room holds the arrangement in the moved periods only');
SELECT is(pg_temp.cell('一教101', 22, 1), '数学系上课', 'the exam room itself is left to the exam fill');
SELECT results_eq(
    $$SELECT room, use_date, jieci, lender FROM tessarium_lend_history ORDER BY lhid DESC LIMIT 1$$,
    $$VALUES ('数学系上课|一教101->二教202'::text, '第2周星期2,  2026年09月15日'::text,
              '第一节,第二节'::text, '调课'::text)$$,
    'the move is recorded as 调课: arrangement|from->to, the exam day, the periods');

-- A suspension: history only.
SELECT lives_ok($$SELECT ex_room_exchange('一教102', '英语', '', '停课', '第二节', '2', '2', '0', '0')$$,
                'an arrangement without target is suspended');
SELECT results_eq(
    $$SELECT room, jieci, lender FROM tessarium_lend_history ORDER BY lhid DESC LIMIT 1$$,
    $$VALUES ('英语|一教102'::text, '第二节'::text, '停课'::text)$$,
    'the suspension is recorded as 停课: arrangement|room');
SELECT is((SELECT count(*)::integer FROM room_ap WHERE ap_user = '英语'), 0,
          'a suspension moves nothing');

-- Refusals: a target cell taken meanwhile, or closed, is never
-- overwritten, and the refused call leaves no history entry.
SELECT throws_ok(
    format($$SELECT ex_room_exchange('一教101', '数学系上课', '二教201', '1,2', '第一节,第二节', '2', '2', '0', '%s')$$,
           pg_temp.sid('二教201')),
    'TS001', NULL, 'a target used by someone else is refused');
SELECT throws_ok(
    format($$SELECT ex_room_exchange('一教101', '数学系上课', '二教203', '3', '第三节', '2', '2', '0', '%s')$$,
           pg_temp.sid('二教203')),
    'TS002', NULL, 'a closed target slot is refused');
SELECT results_eq(
    $$SELECT pg_temp.cell('二教201', 22, 2), (SELECT count(*)::integer FROM tessarium_lend_history)$$,
    $$VALUES (''::varchar, 2)$$,
    'refused moves wrote nothing');
SELECT throws_ok(
    format($$SELECT ex_room_exchange('一教101', '数学系上课', '二教201', '1', '第一节', '2', '2', '0', '%s')$$,
           pg_temp.sid('二教201', 1)),
    '22023', NULL, 'a target of another semester is refused');

-- Rights: "查看" cannot write.
CREATE FUNCTION pg_temp.as_role(p_role text, p_sql text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('SET LOCAL ROLE %I', p_role);
    EXECUTE p_sql;
    RESET ROLE;
END $$;
SELECT throws_ok(
    format($$SELECT pg_temp.as_role('查看', 'SELECT ex_room_fill(''%s'', ''1'', ''考试'', ''2'', ''2'', ''0'')')$$,
           pg_temp.sid('一教101')),
    '42501', NULL, '"查看" cannot fill exams');
SELECT throws_ok(
    $$SELECT pg_temp.as_role('查看', 'SELECT ex_room_exchange(''一教102'', ''英语'', '''', ''停课'', ''第二节'', ''2'', ''2'', ''0'', ''0'')')$$,
    '42501', NULL, '"查看" cannot move arrangements');

SELECT lives_ok(
    format($$SELECT pg_temp.as_role('管理', 'SELECT ex_room_exchange(''一教101'', ''数学系上课'', ''二教201'', ''2'', ''第二节'', ''2'', ''2'', ''0'', ''%s'')')$$,
           pg_temp.sid('二教201')),
    '"管理" can move arrangements');
SELECT lives_ok(
    format($$SELECT pg_temp.as_role('管理', 'SELECT ex_room_fill(''%s'', ''1'', ''考试'', ''2'', ''2'', ''0'')')$$,
           pg_temp.sid('一教101')),
    '"管理" can fill exams');

SELECT * FROM finish();
ROLLBACK;
