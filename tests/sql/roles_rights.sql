-- What each application role may do, as one table: every statement is run
-- as a login of "查看", of "管理" and of "超级管理员" (the session's login
-- changes too, as for a real connection), and each outcome is either 'ok'
-- or the SQLSTATE of the refusal.  Reads (sequences included, which a
-- backup needs) are open to all; timetable texts go in only through the
-- functions; no role deletes or inserts settings rows or cells directly;
-- users are for "超级管理员" only.
begin;
\ir fixtures/campus.sql

create role tt_rights_viewer login;
grant "查看" to tt_rights_viewer;
create role tt_rights_manager login;
grant "管理" to tt_rights_manager;
create role tt_rights_super login;
grant "超级管理员" to tt_rights_super;

-- The cases run in order of n, as viewer, manager, then super
-- administrator; a statement that succeeds stays done.
create temp table cases (n integer, label text, stmt text, viewer text, manager text, super text);
insert into cases values
    (1,  'reads the timetable',          $$ select count(*) from room_ap $$,                       'ok', 'ok', 'ok'),
    (2,  'reads settings and users',     $$ select * from configer, tessarium_user $$,            'ok', 'ok', 'ok'),
    (3,  'reads the sequences',          $$ select last_value from room_xueqi_id_seq $$,          'ok', 'ok', 'ok'),
    (4,  'asks whether a login exists',  $$ select dbo.fun_exist_login('sa') $$,                  'ok', 'ok', 'ok'),
    (5,  'searches free rooms',          $$ select * from room_ap_search(1, 2, 3, 0, -2, '1', '', '') $$,
                                                                                                  'ok', 'ok', 'ok'),
    (6,  'lends through the function',   $$ select room_ap_update('数学系', 11, 32, '1') $$,       '42501', 'ok', 'ok'),
    (7,  'writes history through its function',
                                         $$ select tessarium_lend_history_update(3, '一教101,', 'd', 'p', '数学系') $$,
                                                                                                  '42501', 'ok', 'ok'),
    (8,  'empties cells directly',       $$ update room_ap set ap_user = '' where ap_roomid = 12 and ap_jiecidm = 1 $$,
                                                                                                  '42501', 'ok', 'ok'),
    (9,  'writes a text directly',       $$ update room_ap set ap_user = '禁用' where ap_roomid = 11 and ap_dateid = 32 $$,
                                                                                                  '42501', '42501', '42501'),
    (10, 'inserts a cell directly',      $$ insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
                                            values (13, 999, 1, 'x') $$,                          '42501', '42501', '42501'),
    (11, 'deletes cells directly',       $$ delete from room_ap where ap_roomid = 11 $$,          '42501', '42501', '42501'),
    (12, 'sets semester dates',          $$ update configer set xueqi_weekcount = 18, xueqi_startday = xueqi_startday
                                             where xueqi = 0 $$,                                  '42501', 'ok', 'ok'),
    (13, 'renumbers a settings row',     $$ update configer set xueqi = 2 where xueqi = 1 $$,     '42501', '42501', '42501'),
    (14, 'deletes a settings row',       $$ delete from configer where xueqi = 2 $$,              '42501', '42501', '42501'),
    (15, 'inserts a settings row',       $$ insert into configer values (3, 1, '2026-01-05') $$,  '42501', '42501', '42501'),
    (16, 'enables rooms in a semester',  $$ insert into room_xueqi (room_xueqi, croomid) select 2, roomid from room
                                             where roomid not in (select croomid from room_xueqi where room_xueqi = 2) $$,
                                                                                                  '42501', 'ok', 'ok'),
    (17, 'restricts a room directly',    $$ update room_xueqi set limit_xz = 1001 where id = 11 $$, '42501', '42501', '42501'),
    (18, 'removes a room directly',      $$ delete from room_xueqi where id = 13 $$,              '42501', '42501', '42501'),
    (19, 'writes history directly',      $$ insert into tessarium_lend_history (room) values ('x') $$,
                                                                                                  '42501', '42501', '42501'),
    (20, 'changes a room',               $$ select room_update(1, 1, 0, '101', 61, 30) $$,        '42501', 'ok', 'ok'),
    (21, 'adds a user',                  $$ select user_management(3, 'tt_rights_new', '新人', '查看', 'pw') $$,
                                                                                                  '42501', '42501', 'ok'),
    (22, 'changes a password',           $$ select sp_password(null, 'pw2', 'tt_rights_new') $$,  '42501', '42501', 'ok'),
    (23, 'grants itself a server role',  $$ grant pg_execute_server_program to current_user $$,   '42501', '42501', '42501');

select plan((select count(*)::integer * 3 from cases));

-- The outcome of p_sql run as p_login: 'ok' or the SQLSTATE.
create function pg_temp.outcome(p_login text, p_sql text) returns text language plpgsql as $$
declare
    v_state text := 'ok';
begin
    execute format('set local session authorization %I', p_login);
    begin
        execute p_sql;
    exception when others then
        v_state := sqlstate;
    end;
    reset session authorization;
    return v_state;
end $$;

create temp table outcomes (n integer, role text, expected text, outcome text);
do $$
declare
    c record;
begin
    for c in select * from cases order by n loop
        insert into outcomes values
            (c.n, '查看', c.viewer, pg_temp.outcome('tt_rights_viewer', c.stmt)),
            (c.n, '管理', c.manager, pg_temp.outcome('tt_rights_manager', c.stmt)),
            (c.n, '超级管理员', c.super, pg_temp.outcome('tt_rights_super', c.stmt));
    end loop;
end $$;

select is(o.outcome, o.expected, o.role || ': ' || c.label)
  from outcomes o join cases c using (n)
 order by o.n, o.role;

select * from finish();
rollback;
