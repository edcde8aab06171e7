-- A demo campus for a new, empty working database: buildings, rooms of
-- realistic sizes, restricted rooms, a current-semester timetable filled
-- through the program's own functions, and some lendings, returns and an
-- exam in the lending history.  Run by scripts/demo-campus.sh in one
-- transaction.  The same campus comes out on every run (fixed seed).
\set ON_ERROR_STOP 1

do $$
begin
    if exists (select 1 from room) then
        raise exception '数据库中已经有教室，演示校园只能装入空的数据库';
    end if;
end
$$;

select setseed(0.2026);

-- The current semester began five Mondays ago and has 18 weeks; the next
-- one begins after a winter break, the vacation in the summer.
update configer
   set xueqi_startday = date_trunc('week', current_date)::date - 35, xueqi_weekcount = 18
 where xueqi = 0;
update configer
   set xueqi_startday = date_trunc('week', current_date)::date - 35 + 7 * 23, xueqi_weekcount = 18
 where xueqi = 1;
update configer
   set xueqi_startday = date_trunc('week', current_date)::date - 35 + 7 * 43, xueqi_weekcount = 8
 where xueqi = 2;

-- Buildings: name, floors, rooms per floor, seat range, use type.
create temp table demo_building (louname varchar, floors integer, per_floor integer,
                                 min_seats integer, max_seats integer, use_type varchar);
insert into demo_building values
    ('一教',   5, 10, 40, 120, ''),
    ('二教',   5, 10, 40, 120, '多媒体'),
    ('三教',   4,  8, 60, 180, '多媒体'),
    ('逸夫楼', 3,  6, 80, 240, '多媒体'),
    ('文科楼', 4,  8, 30,  90, ''),
    ('理科楼', 4,  8, 30,  90, ''),
    ('外语楼', 4,  8, 30,  60, '语音室'),
    ('实验楼', 3,  8, 30,  60, '实验室');

select building_update(3, 0, louname) from demo_building order by louname;

-- Rooms: floor f, number f01, f02, ...; the ground floor holds the large
-- lecture halls.  Exam places are about half the seats.
create temp table demo_room as
select b.louname, f * 100 + n as no,
       (case when f = 1 and n <= 2 then b.max_seats + 60
             else b.min_seats + 10 * floor(random() * ((b.max_seats - b.min_seats) / 10 + 1))::integer
        end) as seats,
       b.use_type
  from demo_building b, generate_series(1, b.floors) f, generate_series(1, b.per_floor) n;

select room_update(0, g.building, coalesce(z.bzdm, 0), r.no::varchar, r.seats, r.seats / 2)
  from demo_room r
  join building g on g.louname = r.louname
  left join room_bz z on z.bzsm = r.use_type and r.use_type <> '' and z.bzdm < 1000
 order by r.louname, r.no;

-- Every room is enabled in this and the next semester, the way the room
-- maintenance's "初始化" does it.
insert into room_xueqi(room_xueqi,croomid) select 0,roomid from room where roomid not in ( select croomid from room_xueqi where room_xueqi=0) ;

-- Restricted rooms: the large halls of 逸夫楼 are lent only in opened
-- slots; the laboratories are never lent out.
select roomxueqi_update(2, v.id, v.croomid, 1001, 0)
  from view_tessarium v
 where v.room_xueqi = 0 and v.louname = '逸夫楼' and v.zws >= 200;
select roomxueqi_update(2, v.id, v.croomid, 2000, 0)
  from view_tessarium v
 where v.room_xueqi = 0 and v.louname = '实验楼' and v.room::integer % 100 <= 3;

insert into room_xueqi(room_xueqi,croomid) select 1,croomid from room_xueqi where room_xueqi=0 and croomid not in ( select croomid from room_xueqi where room_xueqi=1);

select room_ap_makeup(0);
select room_ap_makeup(1);

-- The weekly courses of this semester: for about half of the double
-- periods of Monday to Friday a class of some department, all weeks 1-16
-- or only odd or even weeks, written with the fill page's function.
create temp table demo_course as
select v.id, d as day, p as pair,
       (array['数学系','物理系','化学系','计算机系','经济系','法律系','中文系','外语系',
              '机械系','生物系','新闻系','管理系'])[1 + floor(random() * 12)::integer]
       || (2023 + floor(random() * 4)::integer) || '级'
       || (array['高等数学','大学英语','线性代数','大学物理','有机化学','马克思主义基本原理',
                 '中国近现代史纲要','数据结构','计算机网络','微观经济学','会计学原理','法理学',
                 '古代汉语','程序设计基础','概率论与数理统计','电路分析','机械制图','细胞生物学',
                 '新闻学概论','管理学原理'])[1 + floor(random() * 20)::integer] as user_text,
       (array[0, 0, 0, 0, 1, 2])[1 + floor(random() * 6)::integer] as parity,
       (array[16, 16, 16, 18, 12, 8])[1 + floor(random() * 6)::integer] as last_week
  from view_tessarium v, generate_series(1, 5) d, generate_series(1, 5) p
 where v.room_xueqi = 0 and v.limit_xz = 1000
   and random() < 0.5;

select room_ap_fill(c.id, c.user_text, c.day, 1, c.last_week,
                    case c.pair when 1 then '1,2' when 2 then '3,4' when 3 then '5,6'
                                when 4 then '7,8' else '9,10' end,
                    c.parity, 0, 0)
  from demo_course c
 order by c.id, c.day, c.pair;

-- The restricted halls are opened on Tuesday and Thursday mornings, where
-- the big lectures take place.
select room_limit(v.id, 1, d, 1, 18, '1,2,3,4')
  from view_tessarium v, (values (2), (4)) t(d)
 where v.room_xueqi = 0 and v.limit_xz = 1001;
select room_ap_fill(v.id, '全校公共课大学英语', 2, 1, 16, '1,2', 0, 0, 0)
  from view_tessarium v
 where v.room_xueqi = 0 and v.limit_xz = 1001;

-- Some lendings of the past weeks, saved as the main view saves them: the
-- cells, then one history entry per building.
create function pg_temp.demo_lend(p_user varchar, p_building varchar, p_rooms varchar[],
                                  p_week integer, p_day integer, p_jieci varchar)
returns void
language plpgsql
as $$
declare
    v_room   varchar;
    v_text   varchar := '';
    v_start  date := (select xueqi_startday from configer where xueqi = 0);
    v_names  varchar := (select string_agg(j.jieci, ',' order by j.showorder)
                           from room_jieci j where j.jieciid = any (tess_int_list(p_jieci)));
    v_id     integer;
begin
    foreach v_room in array p_rooms loop
        select id into v_id from view_tessarium
         where room_xueqi = 0 and louname = p_building and room = v_room;
        -- a room taken meanwhile is skipped, as the program would refuse it
        continue when exists (select 1 from room_ap
                               where ap_roomid = v_id and ap_dateid = p_week * 10 + p_day
                                 and ap_jiecidm = any (tess_int_list(p_jieci)) and ap_user <> '');
        perform room_ap_update(p_user, v_id, p_week * 10 + p_day, p_jieci);
        v_text := case when v_text = '' then p_building || v_room || ','
                       else p_building || v_room || ',' || substr(v_text, char_length(p_building) + 1) end;
    end loop;
    if v_text <> '' then
        perform tessarium_lend_history_update(3, v_text,
            to_char(v_start + (p_week - 1) * 7 + (p_day - 1), 'YYYY"年"MM"月"DD"日"') || E'\n'
                || '第' || p_week || '周' || tess_weekday_name(p_day),
            v_names, p_user);
    end if;
end
$$;

select pg_temp.demo_lend('数学系开会', '一教', array['101', '102'], 3, 2, '9,10');
select pg_temp.demo_lend('学生会迎新晚会彩排', '三教', array['201'], 4, 5, '9,10,11');
select pg_temp.demo_lend('计算机系考研辅导', '二教', array['201', '202', '203'], 5, 3, '9,10');
select pg_temp.demo_lend('外语系英语角', '外语楼', array['101'], 6, 4, '9,10');
select pg_temp.demo_lend('研究生会学术报告', '三教', array['101'], 6, 1, '7,8');
select pg_temp.demo_lend('经济系班会', '文科楼', array['301', '302'], 7, 2, '9,10');

-- A return: 经济系 gave one room back.
select room_ap_update('退还', v.id, 72, '9,10')
  from view_tessarium v where v.room_xueqi = 0 and v.roomname = '文科楼302';
select tessarium_lend_history_update(3, '文科楼302,',
    to_char((select xueqi_startday from configer where xueqi = 0) + 43, 'YYYY"年"MM"月"DD"日"')
        || E'\n' || '第7周星期二', '第九节,第十节', '退还');

-- A mid-term exam in week 8, Wednesday morning, in the halls of 三教, put
-- in by the exam wizard's functions: its history entry as ExamFill writes it.
select ex_room_fill(string_agg(v.id::varchar, ',' order by v.roomname), '1,2', '高等数学期中考试', 3, 8, 0)
  from view_tessarium v
 where v.room_xueqi = 0 and v.louname = '三教' and v.room::integer < 200;
select tessarium_lend_history_update(3,
    '三教' || (select string_agg(v.room, ',' order by v.roomname) from view_tessarium v
                where v.room_xueqi = 0 and v.louname = '三教' and v.room::integer < 200),
    ex_day_text(3, 8, 0) || '第一节,第二节', '', '高等数学期中考试');

select count(*) as "教室", (select count(*) from room_ap where ap_user not in ('', '禁用')) as "已用的格",
       (select count(*) from tessarium_lend_history) as "借用历史"
  from room;
