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
        create role "超级管理员" nologin createrole;
    end if;
end
$$;
