-- The application roles.  Cluster-wide objects: the program creates them
-- (when missing) before it restores the initial database, since a database
-- dump carries the grants but not the roles themselves.
do $$
begin
    if not exists (select 1 from pg_roles where rolname = '查看') then
        create role "查看" nologin;
    end if;
    if not exists (select 1 from pg_roles where rolname = '管理') then
        create role "管理" nologin;
    end if;
    if not exists (select 1 from pg_roles where rolname = '超级管理员') then
        create role "超级管理员" nologin;
    end if;
    -- A member of a role with CREATEROLE could grant itself any role of the
    -- server (pg_execute_server_program among them).  So the right to create
    -- logins sits in a role that nobody is a member of; it only owns the
    -- user-management functions, which check their caller themselves.
    alter role "超级管理员" nocreaterole;
    if not exists (select 1 from pg_roles where rolname = 'tessarium_user_admin') then
        create role tessarium_user_admin nologin createrole;
    end if;
    -- It reads what every program user may read (role memberships belong to
    -- the server, not to the database dump, so they are set here).
    if not pg_has_role('tessarium_user_admin', '查看', 'member') then
        grant "查看" to tessarium_user_admin;
    end if;
end
$$;

-- The group role of the read-only web service (its login is made by
-- scripts/web.sh); it may only call the web pages' read functions.
do $$
begin
    if not exists (select 1 from pg_roles where rolname = 'tessarium_web') then
        create role tessarium_web nologin;
    end if;
end
$$;
