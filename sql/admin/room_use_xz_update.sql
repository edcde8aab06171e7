-- Adds (op 3), renames (op 2) or deletes (op 1) a room use type, codes 1
-- to 999 (0, the ordinary type, and the restriction codes from 1000 on
-- are fixed).  A new type takes the smallest free code; a type that
-- rooms still have cannot be deleted.  Runs as its owner: the code
-- table and the rooms are written only through the functions.
create function room_use_xz_update(p_op   integer,
                                   p_bzdm integer,
                                   p_bzsm varchar)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_name varchar := btrim(coalesce(p_bzsm, ''));
    v_code integer;
begin
    lock table room_bz in share row exclusive mode;

    if p_op in (1, 2)
       and not exists (select 1 from room_bz z where z.bzdm = p_bzdm and z.bzdm between 1 and 999) then
        raise exception '没有这个教室使用性质(代码%)', p_bzdm using errcode = '22023';
    end if;

    if p_op = 1 then
        select count(*) into v_code from room r where r.use_xz = p_bzdm;
        if v_code > 0 then
            raise exception '教室使用性质“%”还有%个教室在用，不能删除',
                (select z.bzsm from room_bz z where z.bzdm = p_bzdm), v_code using errcode = '23503';
        end if;
        delete from room_bz where bzdm = p_bzdm;
        return p_bzdm;
    end if;

    if p_op not in (2, 3) then
        raise exception '无效的操作: %', p_op using errcode = '22023';
    end if;
    if v_name = '' then
        raise exception '教室使用性质的名称不能为空' using errcode = '22023';
    end if;
    perform tess_check_width(v_name, 59, '教室使用性质');
    if exists (select 1 from room_bz z
                where z.bzdm between 0 and 999 and z.bzsm = v_name
                  and z.bzdm <> case when p_op = 2 then p_bzdm else -1 end) then
        raise exception '已经有名为“%”的教室使用性质', v_name using errcode = '23505';
    end if;

    if p_op = 3 then
        select min(c) into v_code
          from generate_series(1, 999) c
         where not exists (select 1 from room_bz z where z.bzdm = c);
        if v_code is null then
            raise exception '教室使用性质已满999种' using errcode = '54000';
        end if;
        insert into room_bz (bzdm, bzsm) values (v_code, v_name);
        return v_code;
    end if;

    update room_bz set bzsm = v_name where bzdm = p_bzdm;
    return p_bzdm;
end
$$;
