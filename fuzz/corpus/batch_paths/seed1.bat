@echo off
set clp_path=c:\data\ceg1
REM SET CLP_PATH=\OLD\
SET CLP_PATH=%1
SET CLP_PATH=DATA