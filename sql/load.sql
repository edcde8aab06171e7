-- Builds the Tessarium database from nothing, in dependency order.
-- Run with: psql -v ON_ERROR_STOP=1 -f load.sql  (from this folder)
\set ON_ERROR_STOP 1
\ir roles.sql
-- Schema, views, functions, privileges and base data follow here.
