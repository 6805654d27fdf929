@echo off
echo.
echo  zo_duv, the CAD program of the demo (a batch file, C:\ZO_DUV\ZO_DUV.BAT)
echo  The drawing to open: %1 %2
echo.
dir %1
echo.
echo  Press a key: the CAD program ends, and ziz comes back on this drawing.
pause >nul
