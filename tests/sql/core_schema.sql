-- Base data and the shapes the program reads: column types of the views and
-- of every function's result (the ODBC reader refuses text and bigint).
begin;
select plan(15);

select results_eq('select xueqi from configer order by xueqi', array[0, 1, 2],
                  'exactly the three semesters exist');
select is((select bzsm from room_bz where bzdm = 0), '', 'use type 0 is the ordinary type with an empty name');
select is((select bzsm from room_bz where bzdm = 1000), '', 'restriction 1000 (unrestricted) has an empty name');
select ok(exists (select 1 from room_bz where bzsm = '考试' and bzdm between 1 and 999),
          'a use type named 考试 exists');
select ok((select count(*) from room_jieci) between 1 and 100, 'a period list of at most 100 periods');
select is((select count(*)::int from room), 0, 'no rooms in the initial database');

select is_empty($$
    select c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod)
      from pg_attribute a join pg_class c on c.oid = a.attrelid
     where c.relname in ('view_tessarium', 'view_room_ap', 'view_room_info', 'view_user')
       and a.attnum > 0 and a.atttypid in ('text'::regtype, 'bigint'::regtype)
$$, 'no view column is text or bigint');

select is_empty($$
    select p.proname || ' ' || format_type(t, null)
      from pg_proc p
      join pg_namespace n on n.oid = p.pronamespace
     cross join lateral unnest(coalesce(p.proallargtypes, array[p.prorettype]::oid[])) with ordinality as u(t, i)
     where n.nspname in ('public', 'dbo')
       and not exists (select 1 from pg_depend d where d.objid = p.oid and d.deptype = 'e')
       and (p.proallargtypes is null or p.proargmodes[i] in ('o', 't'))
       and t in ('text'::regtype, 'bigint'::regtype)
$$, 'no function returns a text or bigint column');

-- The room data the screens read.
\ir fixtures/campus.sql
select results_eq($$ select roomname::text collate "default", louname::text collate "default",
                            room::text collate "default", use_sm::text, limit_sm::text
                       from view_tessarium where room_xueqi = 0 order by id $$,
                  $$ values ('一教101', '一教', '101', '', ''), ('一教102', '一教', '102', '考试', ''),
                            ('二教201', '二教', '201', '多媒体', ''), ('二教202', '二教', '202', '', '限制借用') $$,
                  'room names are building name + room number; limit_sm is empty exactly when unrestricted');
select results_eq($$ select v.roomname::text collate "default" from view_tessarium v
                      where v.room_xueqi = 0 order by v.roomname $$,
                  $$ values ('二教201'), ('二教202'), ('一教101'), ('一教102') $$,
                  'room names sort in pinyin order (er before yi)');

-- Enabling next semester's rooms copies this semester's restriction.
insert into room_xueqi (room_xueqi, croomid)
select 1, croomid from room_xueqi where room_xueqi = 0
   and croomid not in (select croomid from room_xueqi where room_xueqi = 1);
select results_eq('select croomid, limit_xz from room_xueqi where room_xueqi = 1 order by croomid',
                  $$ values (1, 1000), (2, 1000), (3, 1000), (4, 1001) $$,
                  'a room enabled without a code takes the previous semester''s restriction');

-- The single-room view gives all 7 x n rows of every week.
select is((select count(*)::int from view_room_ap where ap_roomid = 11 and xueqi = 0 and week <= 18),
          18 * 7 * (select count(*)::int from room_jieci), 'view_room_ap has every cell of every week');

select room_ap_update('数学系', 11, 32, '1,2');
select room_ap_update('物理系', 12, 41, '3');
select results_eq('select ap_user::text from view_user where xueqi = 0 order by 1',
                  $$ values ('数学系'), ('物理系') $$,
                  'view_user lists each user text of the semester once, without free or closed cells');

-- A room leaving the semester takes its cells with it.
create temp table cells_before as select ap_roomid, count(*)::int as n from room_ap group by 1;
delete from room_xueqi where id = 13;
select is((select count(*)::int from room_ap where ap_roomid = 13), 0, 'cells of a room leaving a semester are removed');
-- Rooms of two semesters leaving in one statement take exactly their own cells.
delete from room_xueqi where id in (12, 22);
select results_eq('select ap_roomid, count(*)::int from room_ap group by 1 order by 1',
                  'select ap_roomid, n from cells_before where ap_roomid not in (12, 13, 22) order by 1',
                  'rooms leaving together lose their cells; every other room keeps all of its cells');

select * from finish();
rollback;
