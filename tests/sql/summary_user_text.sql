-- A corrected usage string is written back entry by entry; the user text of
-- an entry refuses the characters that separate the parts of usage
-- strings, room lists and notices, and leaves the cell as it was.
begin;
select plan(6);
\ir fixtures/campus.sql

select updateroomfromhz(11, 1, 1, '英语系', '1');

select throws_ok(format('select updateroomfromhz(11, 1, 1, %L, %L)', t.text, '1'), '22023',
                 '使用者中不能输入如下字符: '',|()即眼号,分割号,逗号或者括号 ', 'refused: ' || t.text)
  from (values ('张''三'), ('a|b'), ('甲,乙'), ('x(1'), ('y)')) as t(text);

select is((select ap_user::text from room_ap where ap_roomid = 11 and ap_jiecidm = 1 and ap_dateid = 11),
          '英语系', 'a refused text leaves the cell as it was');

select * from finish();
rollback;
