REM The invoicing schema: VUZODI, or a hosted installation's substitute
REM FKVB<n>. Tables with sample documents, routines, and the grants to the
REM role of its users. Runs as the schema's owner.

@@vuzodi_invoices.sql
@@vuzodi_routines.sql
@@dodelipravice.sql
@@grant_schema.sql
