-- Writes one day's lending or return of one room, as saved from the main
-- view: p_roomid is the per-semester id, p_dateid the day id (both as
-- room_ap_search returned them), p_jieci the chosen period ids.
--
-- "退还" returns the room: the chosen cells that hold a user become free;
-- closed slots stay closed.  Any other text lends the cells, but only cells
-- that are free or already hold that same text: a cell that another user
-- took meanwhile (another copy of the program) or a closed slot is refused
-- with an error naming the room, day and period, and the statement writes
-- nothing.  The cells are locked first, so of two sessions lending the same
-- cell at the same time the second waits for the first and then sees its
-- lending.
create function room_ap_update(p_user varchar, p_roomid integer, p_dateid integer, p_jieci varchar)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_jiecis integer[] := tess_period_list(p_jieci);
    v_xueqi  integer := tess_room_semester(p_roomid);
    v_cell   record;
begin
    if p_user is null or p_user = '' then
        raise exception '使用者和用途不能为空' using errcode = '22023';
    end if;
    if p_user = '禁用' then
        raise exception '“禁用”是保留字，不能作为使用者' using errcode = '22023';
    end if;
    perform tess_check_user_text(p_user);
    if p_dateid is null or p_dateid % 10 not between 1 and 7
       or p_dateid / 10 not between 1 and tess_weekcount(v_xueqi) then
        raise exception '日期编号%不是本学期的一天', p_dateid using errcode = '22023';
    end if;

    perform tess_ensure_cells(p_roomid, array[p_dateid], v_jiecis);

    if p_user = '退还' then
        update room_ap a
           set ap_user = ''
         where a.ap_roomid = p_roomid and a.ap_dateid = p_dateid
           and a.ap_jiecidm = any (v_jiecis)
           and a.ap_user not in ('', '禁用');
        return;
    end if;

    for v_cell in
        select a.ap_jiecidm, a.ap_user
          from room_ap a
          join room_jieci j on j.jieciid = a.ap_jiecidm
         where a.ap_roomid = p_roomid and a.ap_dateid = p_dateid
           and a.ap_jiecidm = any (v_jiecis)
         order by j.showorder
           for update of a
    loop
        if v_cell.ap_user = '禁用' then
            raise exception '%没有启用，不能借用', tess_cell_name(p_roomid, p_dateid, v_cell.ap_jiecidm)
                using errcode = 'TS002';
        elsif v_cell.ap_user <> '' and v_cell.ap_user <> p_user then
            raise exception '%已经被“%”借用', tess_cell_name(p_roomid, p_dateid, v_cell.ap_jiecidm), v_cell.ap_user
                using errcode = 'TS001';
        end if;
    end loop;

    update room_ap a
       set ap_user = p_user
     where a.ap_roomid = p_roomid and a.ap_dateid = p_dateid
       and a.ap_jiecidm = any (v_jiecis);
end
$$;
