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
-- lending.  The room is locked first (see tess_lock_room), so a lending
-- and a semester transfer never cross.
create function room_ap_update(p_user varchar, p_roomid integer, p_dateid integer, p_jieci varchar)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_jiecis integer[] := tess_period_list(p_jieci);
    v_xueqi  integer := tess_lock_room(p_roomid);
begin
    if p_user is null or p_user = '' then
        raise exception '使用者和用途不能为空' using errcode = '22023';
    end if;
    perform tess_check_lender_text(p_user);
    if p_dateid is null or p_dateid % 10 not between 1 and 7
       or p_dateid / 10 not between 1 and tess_weekcount(v_xueqi) then
        raise exception '日期编号%不是本学期的一天', p_dateid using errcode = '22023';
    end if;

    if p_user = '退还' then
        perform tess_ensure_cells(p_roomid, array[p_dateid], v_jiecis);
        update room_ap a
           set ap_user = ''
         where a.ap_roomid = p_roomid and a.ap_dateid = p_dateid
           and a.ap_jiecidm = any (v_jiecis)
           and a.ap_user not in ('', '禁用');
        return;
    end if;

    perform tess_claim_cells(p_roomid, p_dateid, v_jiecis, p_user, '借用');
end
$$;
