/* A bead */
/* Created with radius = 1, bands = 2 */
#define ball_NUM_FACES 8
#define ball_NUM_VERTS 6

#ifdef __cplusplus
extern "C" {
#endif
/* In C++ a const array has internal linkage unless first declared extern, so these let other files
   link to it. */
extern const Point3 ball_Verts[];
extern const int *const ball_VertNumList[];
extern const int ball_VertsInFace[];
#ifdef __cplusplus
}
#endif

/* Faces index this array, so order matters: 0 and 5 are the poles, 1 to 4 the ring. */
const Point3 ball_Verts[] = {
{0, 65536, 0},
{-65535, 0, 0},
{0, 0, 65536},
{65536, 0, 0},
{0, 0, -65535},
{0, -65535, 0},
};

static const int ball_Face0[] = {0,2,1};
static const int ball_Face1[] = {0,3,2};
static const int ball_Face2[] = {0,4,3};
static const int ball_Face3[] = {0,1,4};
static const int ball_Face4[] = {1,2,5};
static const int ball_Face5[] = {2,3,5};
static const int ball_Face6[] = {3,4,5};
static const int ball_Face7[] = {4,1,5};

const int *const ball_VertNumList[] = {
ball_Face0,
ball_Face1,
ball_Face2,
ball_Face3,
ball_Face4,
ball_Face5,
ball_Face6,
ball_Face7,
};

/* Entry i is the length of ball_VertNumList[i], which its pointer cannot tell. */
const int ball_VertsInFace[] = {
3,
3,
3,
3,
3,
3,
3,
3,
};
