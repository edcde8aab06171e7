-- The code lists behind the rooms: buildings, use types and periods.
BEGIN;
SELECT plan(23);

-- Buildings: numbers above the others, renames carry into room names,
-- names that would misgroup room lists are refused, a building with
-- rooms stays.
SELECT is(building_update(3, 0, '一教'), 1, 'the first building gets number 1');
SELECT is(building_update(3, 0, '逸夫楼'), 2, 'the next building the next number');
SELECT room_update(0, 1, 0, '101', 60, 30);
SELECT building_update(2, 1, '第一教学楼');
SELECT is((SELECT roomname COLLATE "default" FROM view_room_info), '第一教学楼101'::varchar,
          'a renamed building renames its rooms');
SELECT throws_ok(v.sql, v.code, NULL, v.what)
  FROM (VALUES
    ($$SELECT building_update(3, 0, '逸夫楼')$$, '23505', 'a second building of the same name is refused'),
    ($$SELECT building_update(3, 0, '第一教')$$, '23505', 'a name inside another building''s name is refused'),
    ($$SELECT building_update(2, 2, '第一教学楼北')$$, '23505', 'a name containing another building''s name is refused'),
    ($$SELECT building_update(3, 0, '')$$, '22023', 'an empty name is refused'),
    ($$SELECT building_update(3, 0, '东|西')$$, '22023', 'a "|" in a name is refused'),
    ($$SELECT building_update(3, 0, repeat('楼', 15))$$, '22001', 'a name wider than 29 bytes is refused'),
    ($$SELECT building_update(1, 1, '')$$, '23503', 'a building with rooms cannot be deleted')
  ) v(sql, code, what);
SELECT lives_ok($$SELECT building_update(2, 2, '新逸夫楼')$$, 'a building may keep its own name inside its new one');
SELECT building_update(3, 0, E'C:\\楼''😀;');
SELECT is((SELECT louname COLLATE "default" FROM building WHERE building = 3), E'C:\\楼''😀;'::varchar,
          'backslash, apostrophe, semicolon and a character outside GB2312 are stored as typed');
SELECT building_update(1, 3, '');
SELECT building_update(1, 2, '');
SELECT is((SELECT count(*)::integer FROM building), 1, 'an empty building is deleted');

-- Use types: the smallest free code; a type that rooms have stays; code 0
-- and the restriction codes are not editable.
SELECT room_use_xz_update(1, 3, '');
SELECT is(room_use_xz_update(3, 0, '报告厅'), 3, 'a new use type takes the smallest free code');
SELECT room_update((SELECT roomid FROM room), 1, 4, '101', 60, 30);
SELECT throws_ok($$SELECT room_use_xz_update(1, 4, '')$$, '23503',
                 '教室使用性质“语音室”还有1个教室在用，不能删除', 'a use type that a room has cannot be deleted');
SELECT results_eq($$SELECT use_xz, use_sm FROM view_room_info$$, $$VALUES (4, '语音室'::varchar)$$,
                  'and the room keeps its use type');
SELECT room_update((SELECT roomid FROM room), 1, 0, '101', 60, 30);
SELECT room_use_xz_update(1, 4, '');
SELECT throws_ok(v.sql, v.code, NULL, v.what)
  FROM (VALUES
    ($$SELECT room_use_xz_update(2, 0, '普通')$$, '22023', 'the ordinary type cannot be renamed'),
    ($$SELECT room_use_xz_update(1, 1000, '')$$, '22023', 'a restriction code cannot be deleted here'),
    ($$SELECT room_use_xz_update(3, 0, '多媒体')$$, '23505', 'a second use type of the same name is refused')
  ) v(sql, code, what);

-- Periods: the display orders of two periods can be swapped in one save;
-- deleting a period deletes its cells.
UPDATE configer SET xueqi_weekcount = 1 WHERE xueqi = 0;
SELECT roomxueqi_update(3, 0, (SELECT roomid FROM room), 1000, 0);
SELECT room_jieci_update(2, 1, '第一节', 2, '上午', 1);
SELECT room_jieci_update(2, 2, '第二节', 1, '上午', 2);
SET CONSTRAINTS room_jieci_showorder_key IMMEDIATE;
SELECT results_eq($$SELECT jieciid, colwid FROM room_jieci ORDER BY showorder LIMIT 2$$,
                  $$VALUES (2, 2), (1, 1)$$, 'two periods swap their display order');
SELECT room_jieci_update(1, 3, '', 0, '', 1);
SELECT is((SELECT count(*)::integer FROM room_ap WHERE ap_jiecidm = 3), 0, 'a deleted period takes its cells along');
SELECT is(room_jieci_update(3, 0, '第十二节', 12, '晚上', 1), 12, 'a new period takes the next id');
SELECT is(room_ap_check(0), 7, 'and its cells are left to the completeness check');

SELECT * FROM finish();
ROLLBACK;
