-- Display orders of the periods must stay unique, but a save that swaps
-- two periods' orders runs one update per period, so the check waits for
-- the end of the transaction (the program saves a grid in one).
alter table room_jieci drop constraint room_jieci_showorder_key;
alter table room_jieci add constraint room_jieci_showorder_key
    unique (showorder) deferrable initially deferred;

-- Adds (op 3), changes (op 2) or deletes (op 1) a period.  A new period
-- takes the next id and gets its timetable cells from room_ap_makeup (the
-- completeness check offers it at the next start); deleting a period
-- deletes its cells.  The program holds at most 100 periods.  Runs as its
-- owner: the periods table is written only through here.
create function room_jieci_update(p_op        integer,
                                  p_jieciid   integer,
                                  p_jieci     varchar,
                                  p_showorder integer,
                                  p_jieci_bz  varchar,
                                  p_colwid    integer)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_name varchar := btrim(coalesce(p_jieci, ''));
    v_id   integer;
begin
    lock table room_jieci in share row exclusive mode;

    if p_op in (1, 2) and not exists (select 1 from room_jieci j where j.jieciid = p_jieciid) then
        raise exception '没有这个节次(编号%)', p_jieciid using errcode = '22023';
    end if;

    if p_op = 1 then
        delete from room_jieci where jieciid = p_jieciid;
        return p_jieciid;
    end if;

    if p_op not in (2, 3) then
        raise exception '无效的操作: %', p_op using errcode = '22023';
    end if;
    if v_name = '' then
        raise exception '节次的名称不能为空' using errcode = '22023';
    end if;
    perform tess_check_width(v_name, 49, '节次名称');
    perform admin_check_name_chars(v_name, '节次名称');
    if exists (select 1 from room_jieci j where j.jieci = v_name and j.jieciid <> coalesce(p_jieciid, 0)) then
        raise exception '已经有名为“%”的节次，节次名称不能相同', v_name using errcode = '23505';
    end if;
    perform tess_check_width(coalesce(p_jieci_bz, ''), 99, '节次说明');
    if p_showorder is null then
        raise exception '节次的显示顺序必须是整数' using errcode = '22023';
    end if;
    if p_colwid is null or p_colwid < 1 then
        raise exception '节次的宽度必须是大于0的整数' using errcode = '22023';
    end if;

    if p_op = 3 then
        if (select count(*) from room_jieci) >= 100 then
            raise exception '节次最多只能有100个' using errcode = '54000';
        end if;
        select coalesce(max(j.jieciid), 0) + 1 into v_id from room_jieci j;
        insert into room_jieci (jieciid, jieci, showorder, jieci_bz, colwid)
        values (v_id, v_name, p_showorder, coalesce(p_jieci_bz, ''), p_colwid);
        return v_id;
    end if;

    update room_jieci
       set jieci = v_name, showorder = p_showorder, jieci_bz = coalesce(p_jieci_bz, ''), colwid = p_colwid
     where jieciid = p_jieciid;
    return p_jieciid;
end
$$;

-- Sets the clock times of period p_jieciid: texts "HH:MM" ("08:00", two
-- digits each, 00:00 to 23:59); empty texts clear the times.  Both or
-- neither must be given, and the start must lie before the end.  Runs as
-- its owner, like the update above.
create function room_jieci_times(p_jieciid integer, p_start varchar, p_end varchar)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_start varchar := btrim(coalesce(p_start, ''));
    v_end   varchar := btrim(coalesce(p_end, ''));
begin
    if not exists (select 1 from room_jieci j where j.jieciid = p_jieciid) then
        raise exception '没有这个节次(编号%)', p_jieciid using errcode = '22023';
    end if;
    if (v_start = '') <> (v_end = '') then
        raise exception '节次的开始时间和结束时间要么都填，要么都不填' using errcode = '22023';
    end if;
    if v_start <> '' and (v_start !~ '^([01][0-9]|2[0-3]):[0-5][0-9]$' or v_end !~ '^([01][0-9]|2[0-3]):[0-5][0-9]$') then
        raise exception '节次的时间必须写成“时:分”，例如08:00' using errcode = '22023';
    end if;
    if v_start <> '' and v_start::time >= v_end::time then
        raise exception '节次的开始时间必须早于结束时间' using errcode = '22023';
    end if;
    update room_jieci
       set starttime = nullif(v_start, '')::time, endtime = nullif(v_end, '')::time
     where jieciid = p_jieciid;
    return p_jieciid;
end
$$;
revoke execute on function room_jieci_times(integer, varchar, varchar) from public;
grant execute on function room_jieci_times(integer, varchar, varchar) to "管理", "超级管理员";
