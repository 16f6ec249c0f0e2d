REM The monitor's server objects (ZORV_STAT, ZORV_STAT_REZ, ZORV_SYS, SHOWLOCK,
REM ZORV_PERFORM, ZORV_MON) come from its own install script, run here as the
REM install window runs it. Runs as ZORV_UTIL.

@@../../files/ZRVEXE33.SQL
