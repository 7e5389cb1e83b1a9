/* test */
/* Created with radius = 1, bands = 2 */
#define NUM_FACES 8
#define NUM_VERTS 6

Point3 Verts[] = {
{0, 65536, 0},
{-65535, 0, 0},
{0, 0, 65536},
{65536, 0, 0},
{0, 0, -65535},
{0, -65535, 0},
};

static int Face0[] = {0,2,1};
static int Face1[] = {0,3,2};
static int Face2[] = {0,4,3};
static int Face3[] = {0,1,4};
static int Face4[] = {1,2,5};
static int Face5[] = {2,3,5};
static int Face6[] = {3,4,5};
static int Face7[] = {4,1,5};

static int *VertNumList[] = {
Face0,
Face1,
Face2,
Face3,
Face4,
Face5,
Face6,
Face7,
};

static int VertsInFace[] = {
3,
3,
3,
3,
3,
3,
3,
3,
};
