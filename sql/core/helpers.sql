-- Small helpers shared by the timetable functions.

-- The integers of a comma-separated list, in the order written.  Empty
-- items (a leading comma, doubled commas) and items that are not a whole
-- number are left out; blanks around an item are allowed.
create function tess_int_list(p_list varchar)
returns integer[]
language plpgsql
immutable
as $$
begin
    return array(
        select btrim(t.item)::integer
          from unnest(string_to_array(coalesce(p_list, ''), ',')) with ordinality as t(item, pos)
         where btrim(t.item) ~ '^-?[0-9]{1,9}$'
         order by t.pos);
end
$$;

-- The period ids of a list sent by a screen.  Every id must name a period;
-- an unknown id is refused, since writing it would address no column the
-- user can see.  A list without any id, or with an item that is not a
-- whole number, is refused too: the caller meant periods and would
-- otherwise report success for writing none (or some of them).  Empty
-- items (a leading, trailing or doubled comma) are allowed.
create function tess_period_list(p_list varchar)
returns integer[]
language plpgsql
stable
as $$
declare
    v_ids     integer[] := tess_int_list(p_list);
    v_unknown integer;
begin
    if cardinality(v_ids) = 0
       or exists (select 1
                    from unnest(string_to_array(coalesce(p_list, ''), ',')) as t(item)
                   where btrim(t.item) <> '' and btrim(t.item) !~ '^-?[0-9]{1,9}$') then
        raise exception '节次列表“%”是空的或无法识别', coalesce(p_list, '') using errcode = '22023';
    end if;
    select i into v_unknown
      from unnest(v_ids) as i
     where not exists (select 1 from room_jieci j where j.jieciid = i)
     limit 1;
    if found then
        raise exception '节次%不存在', v_unknown using errcode = '22023';
    end if;
    return v_ids;
end
$$;

-- Refuses a range of weeks that is empty or reaches outside the semester's
-- weeks 1..p_weekcount, naming the weeks.
create function tess_check_weeks(p_start integer, p_end integer, p_weekcount integer)
returns void
language plpgsql
immutable
as $$
begin
    if p_start is null or p_end is null then
        raise exception '起始周和结束周都必须给出(收到%和%)', coalesce(p_start::text, '空'), coalesce(p_end::text, '空')
            using errcode = '22023';
    end if;
    if p_start > p_end then
        raise exception '起始周(第%周)在结束周(第%周)之后', p_start, p_end using errcode = '22023';
    end if;
    if p_start < 1 or p_end > p_weekcount then
        raise exception '第%周到第%周超出了学期的周数(第1周到第%周)', p_start, p_end, p_weekcount
            using errcode = '22023';
    end if;
end
$$;

-- Day id of a week and weekday.
create function tess_dateid(p_week integer, p_day integer)
returns integer
language sql
immutable
as $$ select p_week * 10 + p_day $$;

-- "星期一" .. "星期日" for weekday 1..7.
create function tess_weekday_name(p_day integer)
returns varchar
language sql
immutable
as $$
    select ('星期' || (array['一','二','三','四','五','六','日'])[p_day])::varchar
$$;

-- A cell described for messages: room name, week, weekday and period,
-- e.g. "一教101 第3周星期二 第一节".
create function tess_cell_name(p_roomid integer, p_dateid integer, p_jiecidm integer)
returns varchar
language sql
stable
as $$
    select (coalesce((select v.roomname from view_tessarium v where v.id = p_roomid), p_roomid::varchar)
            || ' 第' || (p_dateid / 10) || '周' || tess_weekday_name(p_dateid % 10)
            || ' ' || coalesce((select j.jieci from room_jieci j where j.jieciid = p_jiecidm), p_jiecidm::varchar))::varchar
$$;

-- The semester of a per-semester room id; refuses an id that names no room.
create function tess_room_semester(p_roomid integer)
returns integer
language plpgsql
stable
as $$
declare
    v_xueqi integer;
begin
    select x.room_xueqi into v_xueqi from room_xueqi x where x.id = p_roomid;
    if not found then
        raise exception '教室(编号%)在任何学期都没有启用', p_roomid using errcode = '22023';
    end if;
    return v_xueqi;
end
$$;

-- "本学期", "下学期", "假期" for semester 0, 1, 2.
create function tess_semester_name(p_xueqi integer)
returns varchar
language sql
immutable
as $$ select coalesce((array['本学期','下学期','假期'])[p_xueqi + 1], '任何学期')::varchar $$;

-- Locks a room's row of its semester before its cells are written, and
-- returns the semester.  The lock (key share) lets lendings of the same
-- room run side by side but keeps a semester transfer from deleting or
-- relabelling the row until the writer commits; a writer that comes while
-- a transfer holds the row waits for it and then finds the room gone (or
-- moved to another semester) and is refused, instead of creating cells
-- that belong to no room.  p_xueqi null accepts the room in any semester.
create function tess_lock_room(p_roomid integer, p_xueqi integer default null)
returns integer
language plpgsql
as $$
declare
    v_xueqi integer;
begin
    select x.room_xueqi into v_xueqi
      from room_xueqi x
     where x.id = p_roomid
       and (p_xueqi is null or x.room_xueqi = p_xueqi)
       for key share;
    if not found then
        raise exception '教室(编号%)已不在%中，请重新查询后再借用。', p_roomid, tess_semester_name(p_xueqi)
            using errcode = '22023';
    end if;
    return v_xueqi;
end
$$;

-- Week count of a semester (0 when the semester is unknown).
create function tess_weekcount(p_xueqi integer)
returns integer
language sql
stable
as $$
    select coalesce((select c.xueqi_weekcount from configer c where c.xueqi = p_xueqi), 0)
$$;

-- The value a cell gets when it is created or emptied: '' for an
-- unrestricted room, '禁用' (closed) for a restricted one.
create function tess_empty_state(p_limit_xz integer)
returns varchar
language sql
immutable
as $$ select (case when p_limit_xz = 1000 then '' else '禁用' end)::varchar $$;

-- Display name of the logged-in user, recorded as the operator of history
-- entries: the name kept by the user management, else the login.
create function tess_douser()
returns varchar
language sql
stable
as $$
    select coalesce((select u.showname from tessarium_user u where u.loginname = session_user),
                    session_user::varchar)::varchar
$$;

-- Refuses a user text that does not fit a timetable cell, or that holds
-- nothing but blanks (stored, it would read as used yet show as free and
-- match no user).  The empty text is the free cell and passes.
create function tess_check_user_text(p_text varchar)
returns void
language plpgsql
immutable
as $$
begin
    if p_text <> '' and p_text ~ '^[[:space:]　]+$' then
        raise exception '使用者和用途“%”只有空格', p_text using errcode = '22023';
    end if;
    perform tess_check_width(p_text, 254, '使用者和用途');
end
$$;

-- A user text typed for a lending, a fill or an exam: as above, and never
-- "禁用", which marks the closed slots of restricted rooms (only the
-- restricted-room function writes it).
create function tess_check_lender_text(p_text varchar)
returns void
language plpgsql
immutable
as $$
begin
    if p_text = '禁用' then
        raise exception '“禁用”是保留字，不能作为使用者' using errcode = '22023';
    end if;
    perform tess_check_user_text(p_text);
end
$$;

-- The cells of a bulk operation on one room: weekday p_day of the weeks
-- p_start..p_end (all, odd only with parity 1, even only with parity 2),
-- in the periods of p_jieci.  Weeks outside the semester are refused.
create function tess_target_cells(p_day integer, p_start integer, p_end integer,
                                  p_jieci integer[], p_parity integer, p_weekcount integer)
returns table (dateid integer, jiecidm integer)
language plpgsql
immutable
as $$
begin
    if p_day is null or p_day not between 1 and 7 then
        raise exception '星期必须在1到7之间(收到%)', p_day using errcode = '22023';
    end if;
    if coalesce(p_parity, 0) not in (0, 1, 2) then
        raise exception '单双周标志必须是0、1或2(收到%)', p_parity using errcode = '22023';
    end if;
    perform tess_check_weeks(p_start, p_end, p_weekcount);
    return query
        select w * 10 + p_day, j
          from generate_series(greatest(p_start, 1), least(p_end, p_weekcount)) as w,
               unnest(p_jieci) as j
         where coalesce(p_parity, 0) = 0
            or (p_parity = 1 and w % 2 = 1)
            or (p_parity = 2 and w % 2 = 0);
end
$$;

-- Creates the missing cells of one room among the given days and periods,
-- free or closed according to the room's restriction, so that a write can
-- lock and update every cell it addresses.  The room is locked first (see
-- tess_lock_room): no cell is made for a room a transfer is removing.
create function tess_ensure_cells(p_roomid integer, p_dateids integer[], p_jiecis integer[])
returns void
language plpgsql
as $$
begin
    perform tess_lock_room(p_roomid);
    insert into room_ap (ap_roomid, ap_dateid, ap_jiecidm, ap_user)
    select x.id, d, j, tess_empty_state(x.limit_xz)
      from room_xueqi x, unnest(p_dateids) as d, unnest(p_jiecis) as j
     where x.id = p_roomid
    on conflict do nothing;
end
$$;

-- Writes p_user into the given periods of one room and day, which must be
-- free or already hold p_user: the guard against double booking.  The
-- cells are created when missing and locked in display order first, so of
-- two sessions claiming the same cell the second waits and then sees the
-- first one's text.  A cell held by another user (TS001) or closed (TS002)
-- refuses the whole call with a message naming room, day and period;
-- p_action names what was refused ("借用", "调课").
create function tess_claim_cells(p_roomid integer, p_dateid integer, p_jiecis integer[],
                                 p_user varchar, p_action varchar)
returns void
language plpgsql
as $$
declare
    v_cell record;
begin
    perform tess_ensure_cells(p_roomid, array[p_dateid], p_jiecis);
    for v_cell in
        select a.ap_jiecidm, a.ap_user
          from room_ap a
          join room_jieci j on j.jieciid = a.ap_jiecidm
         where a.ap_roomid = p_roomid and a.ap_dateid = p_dateid
           and a.ap_jiecidm = any (p_jiecis)
         order by j.showorder
           for update of a
    loop
        if v_cell.ap_user = '禁用' then
            raise exception '%没有启用，不能%', tess_cell_name(p_roomid, p_dateid, v_cell.ap_jiecidm), p_action
                using errcode = 'TS002';
        elsif v_cell.ap_user <> '' and v_cell.ap_user <> p_user then
            raise exception '%已经被“%”占用，不能%',
                tess_cell_name(p_roomid, p_dateid, v_cell.ap_jiecidm), v_cell.ap_user, p_action
                using errcode = 'TS001';
        end if;
    end loop;

    update room_ap a
       set ap_user = p_user
     where a.ap_roomid = p_roomid and a.ap_dateid = p_dateid
       and a.ap_jiecidm = any (p_jiecis);
end
$$;
