-- The three semesters the program works in: 0 this semester, 1 the next
-- one, 2 the vacation.  Exactly these three rows exist.
create table configer (
    xueqi           integer primary key check (xueqi between 0 and 2),
    xueqi_weekcount integer not null check (xueqi_weekcount between 0 and 53),
    xueqi_startday  date    not null
);
