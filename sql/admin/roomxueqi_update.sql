-- Enables a room in a semester (op 3), changes its restriction code (op 2)
-- or removes it from the semester (op 1, its timetable cells go with it).
--
-- A restricted room's slots are closed ("禁用") until the office opens
-- them: a room enabled with a restriction gets closed cells, and a change
-- between unrestricted (1000) and restricted turns its free cells into
-- closed ones and back.  Used cells are never touched.
create function roomxueqi_update(p_op       integer,
                                 p_id       integer,
                                 p_croomid  integer,
                                 p_limit_xz integer,
                                 p_xueqi    integer)
returns integer
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_id    integer;
    v_old   integer;
    v_weeks integer;
begin
    select c.xueqi_weekcount into v_weeks from configer c where c.xueqi = p_xueqi;
    if not found then
        raise exception '没有这个学期: %', p_xueqi using errcode = '22023';
    end if;
    if p_op in (2, 3)
       and not exists (select 1 from room_bz z where z.bzdm = p_limit_xz and z.bzdm >= 1000) then
        raise exception '没有这个限制代码: %', p_limit_xz using errcode = '22023';
    end if;

    if p_op = 3 then
        if not exists (select 1 from room r where r.roomid = p_croomid) then
            raise exception '请选择一个教室' using errcode = '22023';
        end if;
        if exists (select 1 from room_xueqi x where x.room_xueqi = p_xueqi and x.croomid = p_croomid) then
            raise exception '这个教室在该学期中已经启用' using errcode = '23505';
        end if;
        insert into room_xueqi (room_xueqi, croomid, limit_xz)
        values (p_xueqi, p_croomid, p_limit_xz)
        returning id into v_id;
        insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
        select v_id, w * 10 + d, j.jieciid, tess_empty_state(p_limit_xz)
          from generate_series(1, v_weeks) w, generate_series(1, 7) d, room_jieci j;
        return v_id;
    end if;

    select x.limit_xz into v_old
      from room_xueqi x
     where x.id = p_id and x.room_xueqi = p_xueqi
       for update;
    if not found then
        raise exception '这个学期中没有这个教室(编号%)', p_id using errcode = '22023';
    end if;

    if p_op = 2 then
        update room_xueqi set limit_xz = p_limit_xz where id = p_id;
        if v_old = 1000 and p_limit_xz <> 1000 then
            update room_ap set ap_user = '禁用' where ap_roomid = p_id and ap_user = '';
        elsif v_old <> 1000 and p_limit_xz = 1000 then
            update room_ap set ap_user = '' where ap_roomid = p_id and ap_user = '禁用';
        end if;
    elsif p_op = 1 then
        delete from room_xueqi where id = p_id;
    else
        raise exception '无效的操作: %', p_op using errcode = '22023';
    end if;
    return p_id;
end
$$;
