-- Builds the Tessarium database from nothing, in dependency order.
-- Run with: psql -v ON_ERROR_STOP=1 -f load.sql  (from this folder)
\set ON_ERROR_STOP 1
\ir roles.sql

-- Tables
\ir schema/text_width.sql
\ir schema/periods.sql
\ir schema/configer.sql
\ir schema/codes.sql
\ir schema/rooms.sql
\ir schema/room_ap.sql
\ir schema/history.sql
\ir schema/backup.sql
\ir schema/users.sql

-- Views
\ir views/view_tessarium.sql
\ir views/view_room_ap.sql
\ir views/view_room_info.sql
\ir views/view_user.sql

-- Timetable functions
\ir core/load.sql

-- Exam room exchange and administration
\ir exam/load.sql
\ir admin/load.sql

-- Base data, then the rights of the application roles
\ir data/base.sql
\ir privileges.sql

-- The public web pages: their settings, read functions and read-only role
\ir web.sql
\ir web_role.sql
