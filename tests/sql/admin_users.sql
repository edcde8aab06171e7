-- Users of the program: logins, their application role and display name,
-- passwords, and who may manage them.
BEGIN;
SELECT plan(45);

-- Runs p_sql as another login (session_user changes too, as for a real
-- connection of that user).
CREATE FUNCTION pg_temp.as_login(p_login text, p_sql text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
    EXECUTE format('SET LOCAL SESSION AUTHORIZATION %I', p_login);
    EXECUTE p_sql;
    RESET SESSION AUTHORIZATION;
END $$;
CREATE FUNCTION pg_temp.roles_of(p_login text) RETURNS varchar LANGUAGE sql AS $$
    SELECT coalesce(string_agg(g.rolname, ',' ORDER BY g.rolname), '')::varchar
      FROM pg_auth_members m JOIN pg_roles g ON g.oid = m.roleid JOIN pg_roles l ON l.oid = m.member
     WHERE l.rolname = p_login $$;
CREATE FUNCTION pg_temp.drop_user(p_login text) RETURNS integer LANGUAGE sql AS $$
    SELECT user_management(1, p_login, '', '') $$;
CREATE FUNCTION pg_temp.set_password(p_login text) RETURNS integer LANGUAGE sql AS $$
    SELECT sp_password(NULL, 'changed', p_login) $$;
CREATE FUNCTION pg_temp.secret(p_login text) RETURNS text LANGUAGE sql AS $$
    SELECT rolpassword FROM pg_authid WHERE rolname = p_login $$;

SELECT results_eq(
    $$SELECT dbo.fun_exist_login(l) FROM (VALUES ('sa'), ('tt_um_nobody'), ('查看')) v(l)$$,
    $$VALUES (1), (0), (0)$$,
    'fun_exist_login: 1 for a login, 0 for none and for a group role');

-- Adding a user creates the login with its password, grants the role and
-- records the display name.
SELECT user_management(3, 'tt_um_zs', '张三', '管理', 'pw''1;x');
SELECT results_eq(
    $$SELECT dbo.fun_exist_login('tt_um_zs'), pg_temp.roles_of('tt_um_zs'),
             (SELECT showname FROM tessarium_user WHERE loginname = 'tt_um_zs')$$,
    $$VALUES (1, '管理'::varchar, '张三'::varchar)$$,
    'a new user: login, role, display name');
SELECT matches(pg_temp.secret('tt_um_zs'), '^SCRAM-SHA-256\$', 'the password is stored hashed');

-- Adding an existing login is refused: a user is deleted and added again
-- to change; role, name and password stay as they were.
SELECT throws_ok($$SELECT user_management(3, 'tt_um_zs', '张老师', '查看', '')$$, '42710',
                 '用户“tt_um_zs”已经存在', 'an existing login cannot be added again');
SELECT results_eq(
    $$SELECT pg_temp.roles_of('tt_um_zs'), (SELECT showname FROM tessarium_user WHERE loginname = 'tt_um_zs'),
             pg_temp.secret('tt_um_zs') IS NOT NULL$$,
    $$VALUES ('管理'::varchar, '张三'::varchar, true)$$,
    'the refused addition changed nothing');

-- An empty password gives a login without password.
SELECT user_management(3, 'tt_um_ls', '李四', '查看');
SELECT is(pg_temp.secret('tt_um_ls'), NULL, 'no password for an empty password');

-- A login name with quotes and semicolons is a name, nothing more.
SELECT user_management(3, 'tt_um_x"; drop table room; --', '某人', '查看', 'a''b');
SELECT results_eq(
    $$SELECT dbo.fun_exist_login('tt_um_x"; drop table room; --'), (SELECT count(*)::integer FROM room)$$,
    $$VALUES (1, 0)$$, 'a hostile login name is created as typed and changes nothing else');

SELECT throws_ok(v.sql, v.code, NULL, v.what)
  FROM (VALUES
    ($$SELECT user_management(3, 'tt_um_ww', '王五', 'sa', 'x')$$, '22023', 'only the application roles can be given'),
    ($$SELECT user_management(3, '管理', '管理', '管理', 'x')$$, '22023', 'a group role is no login'),
    ($$SELECT user_management(3, 'sa', '管理员', '查看', '')$$, '22023', 'a superuser is no program user'),
    ($$SELECT user_management(3, 'tt_um_ww', '', '查看', 'x')$$, '22023', 'a user needs a display name'),
    ($$SELECT user_management(3, repeat('tt_um_long', 7), '长', '查看', 'x')$$, '22001', 'a login longer than a role name is refused'),
    ($$SELECT user_management(1, 'sa', '', '')$$, '22023', 'nobody removes himself')
  ) v(sql, code, what);

-- Removing a user revokes the role, forgets the name and drops the login.
SELECT user_management(1, 'tt_um_ls', '李四', '');
SELECT results_eq(
    $$SELECT dbo.fun_exist_login('tt_um_ls'), pg_temp.roles_of('tt_um_ls'),
             (SELECT count(*)::integer FROM tessarium_user WHERE loginname = 'tt_um_ls')$$,
    $$VALUES (0, ''::varchar, 0)$$,
    'a removed user leaves no login, role or name');

-- Logins the program does not manage: neither their password changes nor
-- are they dropped, whatever application role they also hold.
CREATE ROLE tt_um_group;
CREATE ROLE tt_um_other LOGIN PASSWORD 'keep';
CREATE ROLE tt_um_cr LOGIN CREATEROLE IN ROLE "管理";
CREATE ROLE tt_um_cd LOGIN CREATEDB IN ROLE "查看";
CREATE ROLE tt_um_multi LOGIN IN ROLE "管理", tt_um_group;
CREATE ROLE tt_um_head LOGIN IN ROLE "查看";
GRANT tt_um_head TO tt_um_group;
INSERT INTO tessarium_user (loginname, showname)
VALUES ('tt_um_other', '外人'), ('tt_um_cr', '外人'), ('tt_um_multi', '外人');
SELECT throws_ok(format('SELECT %s(%L)', f.fn, v.login), '42501', NULL, f.fn || ': ' || v.what)
  FROM (VALUES ('tt_um_other', 'a login of no application role'),
               ('tt_um_cr', 'a login with CREATEROLE'),
               ('tt_um_cd', 'a login with CREATEDB'),
               ('tt_um_multi', 'a login of another role as well'),
               ('tt_um_head', 'a login that other roles are members of')) v(login, what),
       (VALUES ('pg_temp.drop_user'), ('pg_temp.set_password')) f(fn);
SELECT results_eq(
    $$SELECT count(*)::integer, count(*) FILTER (WHERE rolpassword IS NOT NULL)::integer FROM pg_authid
       WHERE rolname IN ('tt_um_other', 'tt_um_cr', 'tt_um_cd', 'tt_um_multi', 'tt_um_head')$$,
    $$VALUES (5, 1)$$, 'the logins outside the program are all there, their passwords untouched');
CREATE ROLE tt_um_su LOGIN SUPERUSER IN ROLE "超级管理员";
SELECT throws_ok($$SELECT user_management(1, 'tt_um_su', '', '')$$, '22023', NULL, 'a superuser is never dropped');

-- Passwords.
SELECT sp_password(NULL, 'new secret', 'tt_um_zs');
SELECT matches(pg_temp.secret('tt_um_zs'), '^SCRAM-SHA-256\$', 'a changed password is stored hashed');
SELECT sp_password(NULL, '', 'tt_um_zs');
SELECT is(pg_temp.secret('tt_um_zs'), NULL, 'an empty password clears it');
SELECT throws_ok(format('SELECT sp_password(NULL, %L, %L)', v.pw, 'tt_um_zs'), '22023',
                 '密码的开头和结尾不能是空格', 'a password with ' || v.what || ' is refused')
  FROM (VALUES (' lead', 'a leading blank'), ('trail ', 'a trailing blank'), (E'tab\t', 'a trailing tab')) v(pw, what);
SELECT throws_ok($$SELECT user_management(3, 'tt_um_blank', '空格', '查看', 'pw ')$$, '22023',
                 '密码的开头和结尾不能是空格', 'a new user''s password with a trailing blank is refused');
SELECT is(dbo.fun_exist_login('tt_um_blank'), 0, 'and the login is not created');
SELECT lives_ok($$SELECT sp_password(NULL, 'in side', 'tt_um_zs')$$, 'a blank inside a password is fine');

-- Who may manage users: a super administrator, not a "管理" user, even
-- one that was given the right to call the function.
SELECT user_management(3, 'tt_um_admin', '管理员', '超级管理员', 'x');
SELECT user_management(3, 'tt_um_mgr', '经理', '管理', 'x');
SELECT lives_ok($$SELECT pg_temp.as_login('tt_um_admin', 'SELECT user_management(3, ''tt_um_zl'', ''赵六'', ''管理'', ''pw'')')$$,
                'a super administrator adds a user');
SELECT lives_ok($$SELECT pg_temp.as_login('tt_um_admin', 'SELECT sp_password(NULL, ''pw2'', ''tt_um_zl'')')$$,
                'a super administrator changes a password');
SELECT throws_ok($$SELECT pg_temp.as_login('tt_um_mgr', 'SELECT user_management(3, ''tt_um_qq'', ''钱七'', ''超级管理员'', ''pw'')')$$,
                 '42501', NULL, 'a "管理" user cannot add users');
SELECT throws_ok($$SELECT pg_temp.as_login('tt_um_mgr', 'SELECT sp_password(NULL, ''x'', ''tt_um_admin'')')$$,
                 '42501', NULL, 'a "管理" user cannot change passwords');
GRANT EXECUTE ON FUNCTION user_management(integer, varchar, varchar, varchar, varchar) TO tt_um_mgr;
SELECT throws_ok($$SELECT pg_temp.as_login('tt_um_mgr', 'SELECT user_management(3, ''tt_um_qq'', ''钱七'', ''超级管理员'', ''pw'')')$$,
                 '42501', NULL, 'the function itself checks the caller');
SELECT results_eq($$SELECT dbo.fun_exist_login('tt_um_qq'), pg_temp.roles_of('tt_um_mgr')$$,
                  $$VALUES (0, '管理'::varchar)$$, 'and nothing was created or granted');

-- The display name is the operator of the history entries.
SELECT pg_temp.as_login('tt_um_zl', $$SELECT tessarium_lend_history_update(3, '一教101,', '第1周星期1', '第一节', '数学系')$$);
SELECT is((SELECT douser FROM tessarium_lend_history ORDER BY lhid DESC LIMIT 1), '赵六'::varchar,
          'history entries name the user by the display name');

-- Belonging to "超级管理员" gives no right to hand out server roles.
SELECT is((SELECT rolcreaterole FROM pg_roles WHERE rolname = '超级管理员'), false,
          'the super administrator role cannot create or grant roles itself');
SELECT is((SELECT string_agg(DISTINCT pg_get_userbyid(proowner)::text, ',')::varchar FROM pg_proc
            WHERE proname IN ('user_management', 'sp_password')), 'tessarium_user_admin'::varchar,
          'the user functions run as a role without members, not as a superuser');
SELECT throws_ok($$SELECT pg_temp.as_login('tt_um_admin', 'GRANT pg_execute_server_program TO tt_um_admin')$$,
                 '42501', NULL, 'a super administrator cannot grant itself server roles');

-- A rollback undoes a new login as well.
SAVEPOINT before_user;
SELECT user_management(3, 'tt_um_temp', '临时', '查看', 'x');
ROLLBACK TO SAVEPOINT before_user;
SELECT is(dbo.fun_exist_login('tt_um_temp'), 0, 'a rolled back user leaves no login behind');

SELECT * FROM finish();
ROLLBACK;
