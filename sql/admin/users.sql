-- Users of the program.  A user is a PostgreSQL login role that is a
-- member of exactly one application role ("查看", "管理", "超级管理员",
-- listed in tessarium_role), with a display name in tessarium_user.
--
-- user_management and sp_password create roles and set passwords, so they
-- run as their owner, tessarium_user_admin, which holds CREATEROLE (and
-- nothing more) and has no members: a superuser owner would hand the whole
-- server to a mistake in them, and a role with members would let those
-- members grant themselves any role.  Each checks that the caller's login belongs to
-- "超级管理员" (or is a superuser such as "sa"): a "管理" user must not
-- manage users.  Role names and passwords reach the DDL only through
-- format('%I') and format('%L'); a failing statement that carries a
-- password is reported without its text, so a password never lands in a
-- message or the server log.

-- Whether a server login exists: 0 when there is no such login.
create schema dbo;

create function dbo.fun_exist_login(p_login varchar)
returns integer
language sql
stable
as $$
    select count(*)::integer from pg_roles where rolname = p_login and rolcanlogin
$$;

-- The caller may manage users: a superuser or a member of "超级管理员".
-- session_user is the login of the connection; inside these functions
-- current_user is their owner.
create function admin_require_user_manager()
returns void
language plpgsql
stable
set search_path = public, pg_temp
as $$
begin
    if not pg_has_role(session_user, '超级管理员', 'member') then
        raise exception '只有超级管理员才能管理用户和修改密码' using errcode = '42501';
    end if;
end
$$;

-- Refuses a login name that is no program user: empty, too long for a
-- role name, a group role of the application, a reserved pg_ name, a role without login right or a
-- superuser.  p_must_exist: the login has to exist already.
create function admin_check_login(p_login varchar, p_must_exist boolean)
returns void
language plpgsql
stable
set search_path = public, pg_temp
as $$
declare
    v_role pg_roles%rowtype;
begin
    if coalesce(p_login, '') = '' then
        raise exception '登录名不能为空' using errcode = '22023';
    end if;
    if octet_length(p_login) > 63 then
        -- PostgreSQL would silently cut the role name to 63 bytes
        raise exception '登录名太长(最多63个字节): %', p_login using errcode = '22001';
    end if;
    if p_login like 'pg\_%' or exists (select 1 from tessarium_role t where t.rolname = p_login) then
        raise exception '“%”不能作为登录名', p_login using errcode = '22023';
    end if;
    select * into v_role from pg_roles r where r.rolname = p_login;
    if not found then
        if p_must_exist then
            raise exception '没有登录名“%”', p_login using errcode = '42704';
        end if;
        return;
    end if;
    if not v_role.rolcanlogin or v_role.rolsuper then
        raise exception '“%”不能作为程序的用户', p_login using errcode = '22023';
    end if;
end
$$;

-- Whether p_login is a login that the program manages: a login without
-- superuser, CREATEROLE, CREATEDB, replication or row-security bypass
-- rights, member of at least one application role and of no other role,
-- and no role a member of it (but the role that created it, which newer
-- servers make one).  Any other login belongs to somebody else
-- (another application, the server's administrator) and is not touched.
create function admin_is_managed(p_login varchar)
returns boolean
language sql
stable
set search_path = public, pg_temp
as $$
    select exists (
        select 1
          from pg_roles l
         where l.rolname = p_login
           and l.rolcanlogin
           and not (l.rolsuper or l.rolcreaterole or l.rolcreatedb or l.rolreplication or l.rolbypassrls)
           and exists (select 1 from pg_auth_members m join pg_roles g on g.oid = m.roleid
                        where m.member = l.oid and g.rolname in (select t.rolname from tessarium_role t))
           and not exists (select 1 from pg_auth_members m join pg_roles g on g.oid = m.roleid
                            where m.member = l.oid and g.rolname not in (select t.rolname from tessarium_role t))
           and not exists (select 1 from pg_auth_members m join pg_roles r on r.oid = m.member
                            where m.roleid = l.oid and r.rolname <> 'tessarium_user_admin'))
$$;

-- Refuses a login that exists but is not managed by the program.
create function admin_require_managed(p_login varchar)
returns void
language plpgsql
stable
set search_path = public, pg_temp
as $$
begin
    if exists (select 1 from pg_roles where rolname = p_login) and not admin_is_managed(p_login) then
        raise exception '登录名“%”不是由本系统管理的用户，不能在这里修改或删除', p_login using errcode = '42501';
    end if;
end
$$;

-- Refuses a password that begins or ends with a blank: the login dialog
-- cannot tell such a password from the one without the blank.
create function admin_check_password(p_password varchar)
returns void
language plpgsql
immutable
set search_path = public, pg_temp
as $$
begin
    if p_password ~ '^\s|\s$' then
        raise exception '密码的开头和结尾不能是空格' using errcode = '22023';
    end if;
end
$$;

-- Runs one DDL statement that carries a password; on failure the error
-- is raised again without the statement text.
create function admin_run_password_ddl(p_sql text, p_login varchar)
returns void
language plpgsql
set search_path = public, pg_temp
as $$
begin
    execute p_sql;
exception when others then
    raise exception '无法设置“%”的密码', p_login using errcode = sqlstate;
end
$$;

-- Revokes every application role that p_login holds directly, except
-- p_keep.
create function admin_revoke_app_roles(p_login varchar, p_keep varchar)
returns void
language plpgsql
set search_path = public, pg_temp
as $$
declare
    v_role varchar;
begin
    for v_role in
        select g.rolname
          from pg_auth_members m
          join pg_roles g on g.oid = m.roleid
          join pg_roles l on l.oid = m.member
         where l.rolname = p_login
           and g.rolname in (select t.rolname from tessarium_role t)
           and g.rolname is distinct from p_keep
    loop
        execute format('revoke %I from %I', v_role, p_login);
    end loop;
end
$$;

-- op 3: adds the user: creates the login (with the password; an empty
-- password gives a login that cannot log in by password), makes it a
-- member of the given role, and records the display name.  A login that
-- exists already is refused.
-- op 1: removes the user: revokes the application roles, forgets the
-- display name and drops the login.  Nobody removes himself; a login the
-- program does not manage is refused.
create function user_management(p_op       integer,
                                p_login    varchar,
                                p_showname varchar,
                                p_role     varchar,
                                p_password varchar default '')
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    perform admin_require_user_manager();

    if p_op = 1 then
        if p_login = session_user then
            raise exception '你不可以删除你自己！' using errcode = '22023';
        end if;
        perform admin_check_login(p_login, false);
        perform admin_require_managed(p_login);
        if not exists (select 1 from pg_roles where rolname = p_login)
           and not exists (select 1 from tessarium_user where loginname = p_login) then
            raise exception '没有用户“%”', p_login using errcode = '42704';
        end if;
        perform admin_revoke_app_roles(p_login, null);
        delete from tessarium_user where loginname = p_login;
        -- The login goes with the user: it was the program's only.  One
        -- that still owns objects or holds rights somewhere on the server
        -- cannot be dropped, and then nothing of the removal happens.
        if exists (select 1 from pg_roles where rolname = p_login) then
            begin
                execute format('drop role %I', p_login);
            exception when dependent_objects_still_exist then
                raise exception '登录名“%”在服务器上还拥有对象或权限，不能删除', p_login using errcode = '2BP01';
            end;
        end if;
        return 0;
    end if;

    if p_op <> 3 then
        raise exception '无效的操作: %', p_op using errcode = '22023';
    end if;
    if coalesce(btrim(p_showname), '') = '' or coalesce(p_role, '') = '' then
        raise exception '“登录名”和“别名”和“身份”3项都不能为空' using errcode = '22023';
    end if;
    if not exists (select 1 from tessarium_role t where t.rolname = p_role) then
        raise exception '没有这个身份: %', p_role using errcode = '22023';
    end if;
    perform admin_check_login(p_login, false);
    -- Only new logins are added: an existing one is either a user already
    -- (who is deleted and added again to change) or not the program's.
    if exists (select 1 from pg_roles where rolname = p_login) then
        raise exception '用户“%”已经存在', p_login using errcode = '42710';
    end if;
    if coalesce(p_password, '') <> '' then
        perform admin_check_password(p_password);
    end if;

    execute format('create role %I login', p_login);
    if coalesce(p_password, '') <> '' then
        perform admin_run_password_ddl(
            format('alter role %I password %L', p_login, p_password), p_login);
    end if;
    execute format('grant %I to %I', p_role, p_login);

    insert into tessarium_user (loginname, showname)
    values (p_login, btrim(p_showname))
    on conflict (loginname) do update set showname = excluded.showname;
    return 0;
end
$$;

-- Sets the password of a program user (p_old is not checked: the office's
-- super administrators reset passwords).  An empty password clears it, so
-- that login can no longer log in by password.  Only logins the program
-- manages can be changed here.
create function sp_password(p_old      varchar,
                            p_new      varchar,
                            p_login    varchar)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
begin
    perform admin_require_user_manager();
    perform admin_check_login(p_login, true);
    perform admin_require_managed(p_login);
    if coalesce(p_new, '') <> '' then
        perform admin_check_password(p_new);
    end if;
    if coalesce(p_new, '') = '' then
        execute format('alter role %I password null', p_login);
    else
        perform admin_run_password_ddl(format('alter role %I password %L', p_login, p_new), p_login);
    end if;
    return 0;
end
$$;
