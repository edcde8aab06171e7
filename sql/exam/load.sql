-- Exam room exchange functions, in dependency order.
\ir ex_lists.sql
\ir ex_room_conflict.sql
\ir ex_room_fill.sql
\ir ex_room_free.sql
\ir ex_room_exchange.sql
\ir privileges.sql
