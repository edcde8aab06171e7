-- Adds (op 3), renames (op 2) or deletes (op 1) a building.  A new
-- building gets the next free number above the others.  Every room name
-- starts with its building's name and the program finds a room's building
-- by looking for the building name inside room texts, so a name may not
-- contain, or be contained in, another building's name.  A building that
-- still has rooms cannot be deleted.  Runs as its owner: the buildings
-- table is written only through here.
create function building_update(p_op       integer,
                                p_building integer,
                                p_louname  varchar)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_name  varchar := btrim(coalesce(p_louname, ''));
    v_id    integer;
    v_other varchar;
begin
    -- New numbers are max + 1: keep two saves from taking the same one.
    lock table building in share row exclusive mode;

    if p_op = 1 then
        select b.louname into v_other from building b where b.building = p_building;
        if not found then
            raise exception '没有这个教学楼(编号%)', p_building using errcode = '22023';
        end if;
        if exists (select 1 from room r where r.building = p_building) then
            raise exception '教学楼“%”中还有教室，不能删除', v_other using errcode = '23503';
        end if;
        delete from building where building = p_building;
        return p_building;
    end if;

    if p_op not in (2, 3) then
        raise exception '无效的操作: %', p_op using errcode = '22023';
    end if;
    if v_name = '' then
        raise exception '教学楼的名称不能为空' using errcode = '22023';
    end if;
    perform admin_check_name_chars(v_name, '教学楼名称');
    perform tess_check_width(v_name, 29, '教学楼名称');
    select b.louname into v_other
      from building b
     where b.building <> coalesce(case when p_op = 2 then p_building end, -1)
       and (strpos(b.louname, v_name) > 0 or strpos(v_name, b.louname) > 0)
     limit 1;
    if found then
        raise exception '教学楼名称“%”与已有的“%”重复或互相包含', v_name, v_other
            using errcode = '23505';
    end if;

    if p_op = 3 then
        select coalesce(max(b.building), 0) + 1 into v_id from building b where b.building > 0;
        insert into building (building, louname) values (greatest(v_id, 1), v_name);
        return greatest(v_id, 1);
    end if;

    update building set louname = v_name where building = p_building and building > 0;
    if not found then
        raise exception '没有这个教学楼(编号%)', p_building using errcode = '22023';
    end if;
    return p_building;
end
$$;
