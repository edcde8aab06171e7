-- Helpers of the exam and administration functions.

-- Checks the day arguments shared by the exam functions (weekday, week,
-- semester) and returns the day id week * 10 + weekday.  Weeks beyond the
-- semester's week count have no timetable and are refused.
create function ex_day_id(p_weekday integer, p_week integer, p_xueqi integer)
returns integer
language plpgsql
stable
as $$
declare
    v_weeks integer;
begin
    if p_weekday is null or p_weekday not between 1 and 7 then
        raise exception '星期几必须在1到7之间: %', p_weekday using errcode = '22023';
    end if;
    select xueqi_weekcount into v_weeks from configer where xueqi = p_xueqi;
    if not found then
        raise exception '没有这个学期: %', p_xueqi using errcode = '22023';
    end if;
    if p_week is null or p_week not between 1 and v_weeks then
        raise exception '周次必须在1到%之间: %', v_weeks, p_week using errcode = '22023';
    end if;
    return p_week * 10 + p_weekday;
end
$$;

-- The day as the exam wizard shows it: 第3周星期2,  2003年03月11日.
create function ex_day_text(p_weekday integer, p_week integer, p_xueqi integer)
returns varchar
language sql
stable
as $$
    select (format('第%s周星期%s', p_week, p_weekday)
            || coalesce(to_char(c.xueqi_startday + (p_week - 1) * 7 + (p_weekday - 1),
                                ',  YYYY"年"MM"月"DD"日"'), ''))::varchar
      from (select 1) one
      left join configer c on c.xueqi = p_xueqi
$$;
