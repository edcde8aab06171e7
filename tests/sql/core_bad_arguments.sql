-- Every writing and searching function refuses arguments it cannot act on
-- with a Chinese message that names the value, instead of reporting
-- success: empty or unreadable period lists, a start week after the end
-- week, weeks outside the semester, texts of blanks only, "禁用" where a
-- user text is expected.  Then the rules of period names.
begin;
select plan(47);
\ir fixtures/campus.sql

-- Semester 0 has 18 weeks; rooms 11..14, periods 1..11.
create temp table bad_calls (label text, call text, message text);
insert into bad_calls values
    -- lending from the main view
    ('lend: empty period list',           $$select room_ap_update('英语系', 11, 21, '')$$,        '节次列表“”是空的或无法识别'),
    ('lend: unreadable period list',      $$select room_ap_update('英语系', 11, 21, '1,x')$$,     '节次列表“1,x”是空的或无法识别'),
    ('lend: blanks only',                 $$select room_ap_update('   ', 11, 21, '1')$$,          '使用者和用途“   ”只有空格'),
    ('lend: full-width blanks only',      $$select room_ap_update('　', 11, 21, '1')$$,           '使用者和用途“　”只有空格'),
    ('lend: 禁用',                         $$select room_ap_update('禁用', 11, 21, '1')$$,          '“禁用”是保留字，不能作为使用者'),
    ('lend: day after the semester',      $$select room_ap_update('英语系', 11, 191, '1')$$,      '日期编号191不是本学期的一天'),
    -- the fill
    ('fill: start after end',             $$select room_ap_fill(11, '英语系', 1, 5, 3, '1', 0, 0, 0)$$,   '起始周(第5周)在结束周(第3周)之后'),
    ('fill: weeks beyond the semester',   $$select room_ap_fill(11, '英语系', 1, 17, 30, '1', 0, 0, 0)$$, '第17周到第30周超出了学期的周数(第1周到第18周)'),
    ('fill: week 0',                      $$select room_ap_fill(11, '英语系', 1, 0, 3, '1', 0, 0, 0)$$,   '第0周到第3周超出了学期的周数(第1周到第18周)'),
    ('fill: no weeks',                    $$select room_ap_fill(11, '英语系', 1, null, 3, '1', 0, 0, 0)$$, '起始周和结束周都必须给出(收到空和3)'),
    ('fill: empty period list',           $$select room_ap_fill(11, '英语系', 1, 1, 3, '', 0, 0, 0)$$,    '节次列表“”是空的或无法识别'),
    ('fill: garbage period list',         $$select room_ap_fill(11, '英语系', 1, 1, 3, 'abc', 0, 0, 0)$$, '节次列表“abc”是空的或无法识别'),
    ('fill: blanks only',                 $$select room_ap_fill(11, '  ', 1, 1, 3, '1', 0, 0, 0)$$,       '使用者和用途“  ”只有空格'),
    ('fill: 禁用',                         $$select room_ap_fill(11, '禁用', 1, 1, 3, '1', 0, 0, 0)$$,      '“禁用”是保留字，不能作为使用者'),
    ('fill preview: start after end',     $$select * from room_ap_prefill(11, 'A', 1, 5, 3, '1', 0, 0, 0)$$,       '起始周(第5周)在结束周(第3周)之后'),
    ('closed-slot count: empty periods',  $$select room_ap_prefill_limit(11, 'A', 1, 1, 3, ',', 0, 0, 0)$$,         '节次列表“,”是空的或无法识别'),
    ('checked fill: start after end',     $$select room_ap_fill_checked(11, '英语系', 1, 5, 3, '1', 0, 0, 0)$$,     '起始周(第5周)在结束周(第3周)之后'),
    ('checked fill: beyond the semester', $$select room_ap_fill_checked(11, '英语系', 1, 1, 19, '1', 0, 0, 0)$$,    '第1周到第19周超出了学期的周数(第1周到第18周)'),
    ('checked fill: blanks only',         $$select room_ap_fill_checked(11, ' ', 1, 1, 3, '1', 0, 0, 0)$$,          '使用者和用途“ ”只有空格'),
    ('checked fill: 禁用',                 $$select room_ap_fill_checked(11, '禁用', 1, 1, 3, '1', 0, 0, 0)$$,        '“禁用”是保留字，不能作为使用者'),
    ('checked fill: garbage periods',     $$select room_ap_fill_checked(11, '英语系', 1, 1, 3, '1;2', 0, 0, 0)$$,   '节次列表“1;2”是空的或无法识别'),
    -- the searches
    ('week search: start after end',      $$select * from room_ap_search_by_week(1, 9, 2, '1', 0, -2, 0, 1)$$,  '起始周(第9周)在结束周(第2周)之后'),
    ('week search: beyond the semester',  $$select * from room_ap_search_by_week(1, 1, 20, '1', 0, -2, 0, 1)$$, '第1周到第20周超出了学期的周数(第1周到第18周)'),
    ('week search: empty periods',        $$select * from room_ap_search_by_week(1, 1, 2, '', 0, -2, 0, 1)$$,   '节次列表“”是空的或无法识别'),
    ('day search: week beyond',           $$select * from room_ap_search(1, 2, 19, 0, -2, '1', '', '')$$,        '第19周星期2不是本学期的一天(共18周)'),
    ('day search: empty periods',         $$select * from room_ap_search(0, 2, 3, 0, -2, '', '', '')$$,          '节次列表“”是空的或无法识别'),
    -- the summary's write-back
    ('summary write-back: no period',     $$select updateroomfromhz(11, null, 1, '英语系', '1,2')$$,             '节次列表“”是空的或无法识别'),
    -- the lending history
    ('history: blank room',               $$select tessarium_lend_history_update(3, '  ', '第1周', '第一节', '英语系')$$,   '借用历史的教室、使用时间、节次和借用者不能只有空格(收到“  ”)'),
    ('history: blank lender',             $$select tessarium_lend_history_update(3, '一教101', '第1周', '第一节', ' ')$$,   '借用历史的教室、使用时间、节次和借用者不能只有空格(收到“ ”)'),
    ('history: 禁用 as lender',            $$select tessarium_lend_history_update(3, '一教101', '第1周', '第一节', '禁用')$$, '“禁用”是保留字，不能作为使用者'),
    ('history: blank periods',            $$select tessarium_lend_history_update(3, '一教101', '第1周', '  ', '英语系')$$,  '借用历史的教室、使用时间、节次和借用者不能只有空格(收到“  ”)'),
    ('history correction: blank lender',  $$select tessarium_lend_history_update(2, '一教101', '第1周', '第一节', '　', '', 1)$$, '借用历史的教室、使用时间、节次和借用者不能只有空格(收到“　”)'),
    -- restricted rooms
    ('restriction: start after end',      $$select room_limit(14, 1, 1, 4, 2, '1')$$,  '起始周(第4周)在结束周(第2周)之后'),
    ('restriction: beyond the semester',  $$select room_limit(14, 1, 1, 1, 40, '1')$$, '第1周到第40周超出了学期的周数(第1周到第18周)'),
    ('restriction: empty periods',        $$select room_limit(14, 1, 1, 1, 2, '')$$,   '节次列表“”是空的或无法识别'),
    -- the exam
    ('exam: empty periods',               $$select ex_room_fill('11', '', '期末考试', 2, 3, 0)$$,      '节次列表“”是空的或无法识别'),
    ('exam: 禁用',                         $$select ex_room_fill('11', '1', '禁用', 2, 3, 0)$$,          '“禁用”是保留字，不能作为使用者'),
    ('exam: blanks only',                 $$select ex_room_fill('11', '1', '  ', 2, 3, 0)$$,            '考试的使用者不能为空'),
    ('exam: no rooms',                    $$select ex_room_fill(' , ', '1', '期末考试', 2, 3, 0)$$,     '考场列表“ , ”是空的或无法识别'),
    ('exam move: garbage periods',        $$select ex_room_exchange('一教101', '数学', '一教102', '1,二', '第一节', 2, 3, 0, 12)$$, '节次列表“1,二”是空的或无法识别');
select throws_ok(c.call, c.message, c.label) from bad_calls c order by c.label;

-- Nothing of the above was written.
select is((select count(*)::int from room_ap where ap_user not in ('', '禁用')), 0, 'no refused call wrote a cell');

-- Period names: unique, and never holding the separators of the texts that
-- list periods by name.
create temp table bad_names (label text, call text, message text);
insert into bad_names values
    ('new period with a taken name', $$select room_jieci_update(3, 0, '第一节', 20, '', 1)$$,  '已经有名为“第一节”的节次，节次名称不能相同'),
    ('rename onto a taken name',     $$select room_jieci_update(2, 2, ' 第一节 ', 2, '', 1)$$, '已经有名为“第一节”的节次，节次名称不能相同'),
    ('name with a comma',            $$select room_jieci_update(3, 0, '第1,2节', 20, '', 1)$$, '节次名称中不能有逗号、竖线或$符号: 第1,2节'),
    ('name with a bar',              $$select room_jieci_update(2, 5, '午|后', 5, '', 1)$$,    '节次名称中不能有逗号、竖线或$符号: 午|后');
select throws_ok(c.call, c.message, c.label) from bad_names c order by c.label;
select lives_ok($$ select room_jieci_update(2, 1, '第一节', 1, '早上', 2) $$, 'a period keeps its own name when other values change');
-- The table holds the rules too, for any writer.
select throws_ok($$ insert into room_jieci (jieciid, jieci, showorder) values (50, '第二节', 50) $$, '23505', null,
                 'the table refuses a second period of the same name');
