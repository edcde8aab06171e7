-- Writes the lending history, its only writer.
-- Kind 3 adds an entry dated now, with the logged-in user's display name as
-- operator.  Kind 2 corrects the entry p_lhid: room, use time, periods and
-- lender are replaced; date and operator stay.  p_arg6 is not used.  The
-- texts are stored whole, whatever their length.
create function tessarium_lend_history_update(p_kind integer, p_room varchar, p_use_date varchar,
                                              p_jieci varchar, p_lender varchar,
                                              p_arg6 varchar default '', p_lhid integer default 0)
returns void
language plpgsql
security definer
set search_path = public, pg_temp
as $$
declare
    v_texts varchar[] := array[coalesce(p_room, ''), coalesce(p_use_date, ''),
                               coalesce(p_jieci, ''), coalesce(p_lender, '')];
begin
    -- A text of blanks alone is no room, use time, period list or lender
    -- (the notices split the lists at ","), and "禁用" is no lender.  The
    -- summary's corrections leave the period list and the lender empty.
    if p_kind in (2, 3) then
        if exists (select 1 from unnest(v_texts) as t(text) where t.text ~ '^[[:space:]　]+$') then
            raise exception '借用历史的教室、使用时间、节次和借用者不能只有空格(收到“%”)',
                (select t.text from unnest(v_texts) as t(text) where t.text ~ '^[[:space:]　]+$' limit 1)
                using errcode = '22023';
        end if;
        if v_texts[4] = '禁用' then
            raise exception '“禁用”是保留字，不能作为使用者' using errcode = '22023';
        end if;
    end if;
    if p_kind = 3 then
        insert into tessarium_lend_history (room, use_date, jieci, lender, lend_date, douser)
        values (v_texts[1], v_texts[2], v_texts[3], v_texts[4], localtimestamp(0), tess_douser());
    elsif p_kind = 2 then
        update tessarium_lend_history h
           set room = v_texts[1], use_date = v_texts[2], jieci = v_texts[3], lender = v_texts[4]
         where h.lhid = p_lhid;
        if not found then
            raise exception '借用历史记录%不存在', p_lhid using errcode = '22023';
        end if;
    else
        raise exception '借用历史的操作类型必须是3(新增)或2(修改)，收到%', p_kind using errcode = '22023';
    end if;
end
$$;
