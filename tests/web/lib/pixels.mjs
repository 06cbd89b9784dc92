// Pictures compared coarsely: a PNG is cut into cols × rows blocks and each block's mean colour kept, so two
// renderings of one screen at different sizes (the browser's canvas, the desktop program's screenshot) can be
// set side by side, with a little room for moving sprites and filtering.

// Mean colours of the blocks, row by row from the top: [[r, g, b], ...] in 0..255. Decoded by the
// browser itself in a blank tab of `context`.
export async function blockMeans(context, png, cols = 12, rows = 16) {
    const page = await context.newPage();
    try {
        return await page.evaluate(
            async ({ data, cols, rows }) => {
                const image = new Image();
                image.src = `data:image/png;base64,${data}`;
                await image.decode();
                const canvas = document.createElement('canvas');
                canvas.width = cols * 8;
                canvas.height = rows * 8;
                const g = canvas.getContext('2d');
                g.imageSmoothingQuality = 'high';
                g.drawImage(image, 0, 0, canvas.width, canvas.height);
                const px = g.getImageData(0, 0, canvas.width, canvas.height).data;
                const blocks = [];
                for (let by = 0; by < rows; ++by) {
                    for (let bx = 0; bx < cols; ++bx) {
                        const sum = [0, 0, 0];
                        for (let y = by * 8; y < by * 8 + 8; ++y)
                            for (let x = bx * 8; x < bx * 8 + 8; ++x)
                                for (let c = 0; c < 3; ++c) sum[c] += px[(y * canvas.width + x) * 4 + c];
                        blocks.push(sum.map((s) => s / 64));
                    }
                }
                return blocks;
            },
            { data: Buffer.from(png).toString('base64'), cols, rows },
        );
    } finally {
        await page.close();
    }
}

// Mean absolute difference of two block lists, per channel, 0..255.
export function meanDifference(a, b) {
    if (a.length !== b.length) throw new Error('pictures of different block counts');
    let sum = 0;
    for (let i = 0; i < a.length; ++i) for (let c = 0; c < 3; ++c) sum += Math.abs(a[i][c] - b[i][c]);
    return sum / (a.length * 3);
}

// How far the blocks are from one flat colour: 0 for a blank picture.
export function spread(blocks) {
    const mean = [0, 1, 2].map((c) => blocks.reduce((s, b) => s + b[c], 0) / blocks.length);
    return blocks.reduce((s, b) => s + Math.abs(b[0] - mean[0]) + Math.abs(b[1] - mean[1]) + Math.abs(b[2] - mean[2]), 0) /
        (blocks.length * 3);
}
