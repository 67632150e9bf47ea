OziExplorer Track Point File Version 2.0
WGS 84
Altitude is in Feet
Reserved 3
0,2,255,abc	,0,0,2,8421376
1
  41.0,2.0,0,100,45000.5,07-Oct-23,12:00:00
