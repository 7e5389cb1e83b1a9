/* x */
/* Created with radius = 100, bands = 3 */
#define NUM_FACES 18
#define NUM_VERTS 14

Point3 Verts[] = {
{0, 6553600, 0},
{-5675583, 3276800, 0},
{-2837791, 3276800, 4915200},
{2837792, 3276800, 4915200},
{5675584, 3276800, 0},
{2837792, 3276800, -4915199},
{-2837791, 3276800, -4915199},
{-5675583, -3276799, 0},
{-2837791, -3276799, 4915200},
{2837792, -3276799, 4915200},
{5675584, -3276799, 0},
{2837792, -3276799, -4915199},
{-2837791, -3276799, -4915199},
{0, -6553599, 0},
};

static int Face0[] = {0,2,1};
static int Face1[] = {0,3,2};
static int Face2[] = {0,4,3};
static int Face3[] = {0,5,4};
static int Face4[] = {0,6,5};
static int Face5[] = {0,1,6};
static int Face6[] = {1,2,8,7};
static int Face7[] = {2,3,9,8};
static int Face8[] = {3,4,10,9};
static int Face9[] = {4,5,11,10};
static int Face10[] = {5,6,12,11};
static int Face11[] = {6,1,7,12};
static int Face12[] = {7,8,13};
static int Face13[] = {8,9,13};
static int Face14[] = {9,10,13};
static int Face15[] = {10,11,13};
static int Face16[] = {11,12,13};
static int Face17[] = {12,7,13};

static int *VertNumList[] = {
Face0,
Face1,
Face2,
Face3,
Face4,
Face5,
Face6,
Face7,
Face8,
Face9,
Face10,
Face11,
Face12,
Face13,
Face14,
Face15,
Face16,
Face17,
};

static int VertsInFace[] = {
3,
3,
3,
3,
3,
3,
4,
4,
4,
4,
4,
4,
3,
3,
3,
3,
3,
3,
};
