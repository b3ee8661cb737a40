// The numbers that VARDOSA.rc and the Win32 window share: the resources'
// ids, and the dialog IDs of the window's controls. Plain #defines, since
// the resource compiler reads this file too.
#pragma once

// RT_GROUP_ICON: the window icon, and RT_ICON: its one image, numbered by
// hand so that the group's entry and the image agree: artwork/drawart.cpp
// writes this number into the group's entry, and VARDOSA.rc stores the
// image under it.
#define IDI_VARDOSA 1
#define IDI_VARDOSA_IMAGE 30001
// RT_RCDATA: Picture1's image as stored, the GIF the build draws.
#define IDR_PICTURE 2
// RT_BITMAP: Picture1's image as the window draws it, a 32-bit bitmap with
// premultiplied alpha, for 100%, 150% and 200%.
#define IDB_PICTURE_100 3
#define IDB_PICTURE_150 4
#define IDB_PICTURE_200 5
// RT_MANIFEST: the manifest a process is created with.
#define IDR_MANIFEST 1

// The controls of Form1, one per row of the table and in its order. Above
// IDOK (1) and IDCANCEL (2): the dialog manager sends those for Enter and
// Escape, and the window answers neither.
#define IDC_PICTURE 100
#define IDC_VELOCITY 101
#define IDC_VELOCITY_CAPTION 102
#define IDC_WEIGHT 103
#define IDC_WEIGHT_CAPTION 104
#define IDC_RESULT_CAPTION 105
#define IDC_RESULT 106
#define IDC_RESULT_UNIT 107
#define IDC_CALCULATE 108
